// The program's real message boxes, answered from a timer the way an operator would.

#include "platform/db/QtBoxService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace db;

namespace
{

// Runs `answer` on the modal box once it is up.
void whenBoxShows(std::function<void(QMessageBox &)> answer)
{
    // The box runs its own event loop inside show(), so the answer must be queued before show() is
    // called; the zero timer fires once that loop runs. The function object is captured by copy
    // because this helper has returned by then.
    QTimer::singleShot(0, [answer] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        answer(*box);
    });
}

// Names the buttons by their standard role, since their visible text may be translated or carry a
// shortcut mark. The sort makes the result independent of the platform's button order, so expected
// lists must be in alphabetical order.
QStringList buttonTexts(const QMessageBox &box)
{
    QStringList texts;
    for (QAbstractButton *b : box.buttons())
        texts.append(box.standardButton(b) == QMessageBox::Ok       ? QStringLiteral("Ok")
                     : box.standardButton(b) == QMessageBox::Yes    ? QStringLiteral("Yes")
                     : box.standardButton(b) == QMessageBox::Cancel ? QStringLiteral("Cancel")
                                                                    : b->text());
    texts.sort();
    return texts;
}

} // namespace

// Shows real message boxes through QtBoxService and checks their look and the answer they give
// back. Each test queues an action with whenBoxShows and then calls show(), which blocks until
// that action closes the box. What the action saw is copied into locals and compared afterwards.
class BoxesTest : public QObject
{
    Q_OBJECT

private slots:
    // "press" is Qt's button value and "answer" the service's own, so the rows also check the
    // mapping between the two.
    void showsCaptionTextAndOnlyTheAskedButtons_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("answer");
        QTest::newRow("OK") << int(BoxButtons::Ok) << QStringList{QStringLiteral("Ok")}
                            << int(QMessageBox::Ok) << int(BoxButton::Ok);
        QTest::newRow("Yes of Yes/Cancel")
            << int(BoxButtons::YesCancel)
            << QStringList{QStringLiteral("Cancel"), QStringLiteral("Yes")} << int(QMessageBox::Yes)
            << int(BoxButton::Yes);
        QTest::newRow("Cancel of OK/Cancel")
            << int(BoxButtons::OkCancel)
            << QStringList{QStringLiteral("Cancel"), QStringLiteral("Ok")}
            << int(QMessageBox::Cancel) << int(BoxButton::Cancel);
    }

    void showsCaptionTextAndOnlyTheAskedButtons()
    {
        QFETCH(int, buttons);
        QFETCH(QStringList, expected);
        QFETCH(int, press);
        QFETCH(int, answer);
        QtBoxService boxes;
        QString caption, text;
        QStringList shown;
        whenBoxShows([&](QMessageBox &box) {
            caption = box.windowTitle();
            text = box.text();
            shown = buttonTexts(box);
            // The click ends the modal loop, so it comes after the caption, text and buttons have
            // been read.
            box.button(QMessageBox::StandardButton(press))->click();
        });
        const BoxButton result =
            boxes.show({BoxKind::Confirmation, QStringLiteral("Confirm"),
                        QStringLiteral("Delete Record?"), BoxButtons(buttons)});
        QCOMPARE(caption, QStringLiteral("Confirm"));
        QCOMPARE(text, QStringLiteral("Delete Record?"));
        QCOMPARE(shown, expected);
        QCOMPARE(int(result), answer);
    }

    void boxFitsItsCaptionAndStandsOverTheProgramsWindow()
    {
        QWidget program;
        program.setGeometry(40, 60, 500, 300); // away from the screen's centre
        program.show();
        QVERIFY(QTest::qWaitForWindowExposed(&program));
        QtBoxService boxes;
        boxes.setProgramWindow(&program);
        boxes.setColour(QColor(0xc0, 0xc0, 0xc0));
        QRect frame;
        int width = 0;
        QColor colour;
        // Position, width and colour are taken while the box is up, before the click that ends it.
        whenBoxShows([&](QMessageBox &box) {
            frame = box.frameGeometry();
            width = box.width();
            colour = box.palette().color(QPalette::Window);
            box.button(QMessageBox::Ok)->click();
        });
        const QString caption = QStringLiteral("Information");
        boxes.show({BoxKind::Information, caption, QStringLiteral("OK"), BoxButtons::Ok});
        QFont title = program.font();
        title.setBold(true);
        // The message is just "OK", so the caption has to set the width. It is measured in bold,
        // with 100 pixels to spare.
        QVERIFY(width > QFontMetrics(title).horizontalAdvance(caption) + 100);
        // The tolerance covers rounding of the two centres: 2 pixels off both ways passes, 3 and 2
        // fails.
        QVERIFY2(
            (frame.center() - program.frameGeometry().center()).manhattanLength() <= 4,
            qPrintable(QStringLiteral("%1,%2").arg(frame.center().x()).arg(frame.center().y())));
        QCOMPARE(colour, QColor(0xc0, 0xc0, 0xc0));
    }

    void closingTheBoxAnswersCancel()
    {
        QtBoxService boxes;
        whenBoxShows([](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Escape); });
        QCOMPARE(boxes.show({BoxKind::Warning, QStringLiteral("Warning"), QStringLiteral("Sure?"),
                             BoxButtons::OkCancel}),
                 BoxButton::Cancel);
    }
};

QTEST_MAIN(BoxesTest)
#include "BoxesTest.moc"
