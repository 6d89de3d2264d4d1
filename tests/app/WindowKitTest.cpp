// The window kit: windows made on first use and kept, the shared look, the window that sees keys
// first, and the program's data sets.

#include "WindowFixture.h"
#include "app/forms/FormChrome.h"
#include "app/forms/KeyPreview.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QtTest>

using tellwave::data::TableId;

// Exercises the window registry, the common window look, the key preview and the data sets
// together with the real windows. The tests on the registry and on the data sets each build a
// WindowFixture of their own, so windows and tables do not carry over from one to the next. The
// look and the key preview are tried on bare widgets, shown on screen because size, position and
// focus settle only then.
class WindowKitTest : public QObject
{
    Q_OBJECT

private slots:
    void windowsAreMadeOnFirstUseAndKept()
    {
        WindowFixture f;
        int made = 0;
        WindowContext *given = nullptr;
        // The factory counts its calls and keeps the context it was given, so the checks below can
        // tell a kept window from a new one.
        f.windows.add(QStringLiteral("TProbe"),
                      [&](WindowContext &context, QWidget *parent) -> QWidget * {
                          ++made;
                          given = &context;
                          return new QWidget(parent, Qt::Window);
                      });
        // Looking a window up does not make it; registration alone leaves nothing to find.
        QVERIFY(f.windows.window(QStringLiteral("TProbe")) == nullptr);
        QWidget *first = f.open(QStringLiteral("TProbe"));
        QVERIFY(first != nullptr && first->isVisible());
        // Closing hides the window without deleting it, so the next open has to return the same
        // pointer.
        first->close();
        QCOMPARE(f.open(QStringLiteral("TProbe")), first);
        QVERIFY(first->isVisible());
        QCOMPARE(f.windows.create(QStringLiteral("TProbe")), first);
        // Two opens and one create have run the factory a single time.
        QCOMPARE(made, 1);
        QCOMPARE(given, &f.context());
        QCOMPARE(given->data, &f.data);

        QVERIFY(f.windows.open(QStringLiteral("TNoSuchForm")) == nullptr);
        QVERIFY(!f.windows.isRegistered(QStringLiteral("TNoSuchForm")));
    }

    void windowsAreChildrenOfTheMainWindowAndGoWithIt()
    {
        // A QPointer turns null when its object is deleted, which lets the test look at both
        // windows after the fixture has gone.
        QPointer<QWidget> opened;
        QPointer<QWidget> beforeMain;
        {
            WindowFixture f;
            // Made before there is a main window: the registry deletes it at the end.
            beforeMain = f.windows.create(QStringLiteral("TModInitForm"));
            QVERIFY(beforeMain && beforeMain->parent() == nullptr);
            TMainForm &form = f.startProgram();
            QVERIFY(!form.startupFailed());
            opened = f.open(QStringLiteral("TUsersForm"));
            QVERIFY(opened);
            QCOMPARE(opened->parent(), &form);
            // Having a parent does not make it an embedded control: it is still a top-level
            // window, and the parent is there for ownership.
            QVERIFY(opened->isWindow());
            QCOMPARE(f.systemForm()->parent(), &form);
        }
        QVERIFY(opened.isNull());
        QVERIFY(beforeMain.isNull());
    }

    void chromeFixesTheClientAreaAndTheBorder()
    {
        QMainWindow window;
        window.setObjectName(QStringLiteral("TProbe"));
        window.setCentralWidget(new QWidget);
        window.centralWidget()->setObjectName(QStringLiteral("centralWidget"));
        // The menu bar takes height of its own, so the test can tell a 300 by 200 client area from
        // a window of that size.
        window.menuBar()->addMenu(QStringLiteral("&File"));
        ApplyFormChrome(window, {QSize(300, 200)});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.centralWidget()->size(), QSize(300, 200));
        // Equal limits mean that the border cannot be dragged to another size.
        QCOMPARE(window.minimumSize(), window.maximumSize());
        const Qt::WindowFlags flags = window.windowFlags();
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QPoint offCentre = window.geometry().center() - screen.center();
        // Two pixels of slack allow for rounding when the sizes are halved.
        QVERIFY(qAbs(offCentre.x()) <= 2 && qAbs(offCentre.y()) <= 2);
        QVERIFY(window.styleSheet().contains(QStringLiteral("#c0c0c0")));

        QWidget dialog;
        dialog.setObjectName(QStringLiteral("TProbeDialog"));
        // With an invalid colour no style sheet is set, and with true as the third value the
        // minimise button is left out.
        ApplyFormChrome(dialog, {QSize(269, 146), QColor(), true});
        QCOMPARE(dialog.size(), QSize(269, 146));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(dialog.styleSheet().isEmpty());
    }

    void keyPreviewSeesEachKeyOnceAndFirst()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *edit = new QLineEdit;
        auto *next = new QLineEdit;
        layout->addWidget(edit);
        layout->addWidget(next);
        QString seen;
        // Returning true swallows the key. Enter is noted as '|' to keep the expected string
        // readable.
        InstallKeyPreview(window, [&](QChar key) {
            seen += key == u'\r' ? QChar(u'|') : key;
            // The window swallows 'x'; Enter moves on.
            return key == u'x' || EnterAsTab(window, key);
        });
        // A control made after the preview was installed is watched as well.
        auto *late = new QLineEdit;
        layout->addWidget(late);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        // Escape is no character the control takes: it goes on to the window, seen once.
        QTest::keyClicks(edit, QStringLiteral("axb"));
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(edit->text(), QStringLiteral("ab"));
        QTest::keyClick(edit, Qt::Key_Return);
        // The focus may move after the key call has returned, so this retries while events are
        // processed.
        QTRY_COMPARE(QApplication::focusWidget(), next);
        late->setFocus();
        QTest::keyClicks(late, QStringLiteral("c"));
        // In order: a, x and b, Escape, Enter, then c from the late control; a key seen twice
        // would appear twice. The bar also ends the \x1b escape, which would otherwise take a
        // following c as a hex digit.
        QCOMPARE(seen, QStringLiteral("axb\x1b|c"));
    }

    void dataSetsAreTheProgramsTablesByTableId()
    {
        WindowFixture f;
        QVERIFY(f.makeTablesReady());
        for (const tellwave::data::TableLayout &layout : tellwave::data::allTables()) {
            db::TwwTable &table = f.data.table(layout.id);
            // The table's file name is the failure message, since the loop gives no other hint of
            // which table it was on.
            QVERIFY2(table.isActive(), layout.tableFile);
            QCOMPARE(table.alias(), QLatin1String(layout.baseName));
            QCOMPARE(f.data.source(layout.id).dataSet(), &table);
        }
        QCOMPARE(f.data.table(TableId::Users).indexName(), QStringLiteral("USERNAME"));
        QVERIFY(f.data.table(TableId::MsgLog).indexName().isEmpty());

        // A refusal to open comes back as the reason, with no box of its own.
        f.data.closeTable(TableId::Groups);
        QVERIFY(QFile::remove(QStringLiteral("groups.dbf")));
        const xbase::Status reopened = f.data.openTable(TableId::Groups);
        // A failed Status tests as false, and its message carries the reason for the caller to
        // show.
        QVERIFY(!reopened);
        QVERIFY(!reopened.message().empty());
        QVERIFY(f.boxes.shown().isEmpty());
    }
};

QTEST_MAIN(WindowKitTest)
#include "WindowKitTest.moc"
