// The quick-message picker and editor over a real quick-messages table, opened from the main
// window: a quick message put into the message box with the stored-message allowance, and the
// editor's saving and discarding.

#include "MainFormFixture.h"
#include "app/forms/QuickMsgDialog.h"
#include "app/forms/QuickMsgF.h"
#include "platform/db/TDBNavigator.h"
#include "platform/db/TwwDBGrid.h"
#include "ui_MainForm.h"
#include "ui_QuickMsgDialog.h"
#include "ui_QuickMsgF.h"

#include <QtTest>

using tellwave::data::TableId;

namespace
{

void activate(QWidget *window)
{
    window->show();
    window->activateWindow();
    QTRY_VERIFY(QGuiApplication::focusWindow() == window->windowHandle());
}

// The main window with the quick messages (title, body) stored in this order.
struct QuickMessages {
    explicit QuickMessages(std::initializer_list<std::pair<QString, QString>> messages)
    {
        form = &f.open();
        db::TwwTable &table = f.data.table(TableId::QuickMsg);
        for (const auto &[title, body] : messages) {
            QVERIFY(table.append());
            QVERIFY(table.fieldByName("MSGTITLE")->setAsString(title));
            QVERIFY(table.fieldByName("MSG")->setAsString(body));
            QVERIFY(table.post());
        }
        activate(form);
        message1()->setFocus();
        QTest::keyClicks(message1(), "half typed");
    }

    MessageEdit *message1() const { return form->ui()->message1; }

    TQuickMsgDialog *openPicker()
    {
        form->ui()->SpeedButton3->click();
        auto *picker =
            qobject_cast<TQuickMsgDialog *>(form->createdWindow(QStringLiteral("TQuickMsgDialog")));
        if (picker != nullptr)
            activate(picker);
        return picker;
    }
    TQuickMsgF *openEditor()
    {
        form->ui()->QuickMsg1->trigger();
        auto *editor =
            qobject_cast<TQuickMsgF *>(form->createdWindow(QStringLiteral("TQuickMsgF")));
        if (editor != nullptr)
            activate(editor);
        return editor;
    }
    // The stored body of the record titled `title`, read through the main window's data set.
    QString storedBody(const QString &title)
    {
        db::TwwTable &table = f.data.table(TableId::QuickMsg);
        table.refresh();
        for (bool more = table.first(); more && !table.eof(); more = table.next())
            if (table.findField("MSGTITLE")->asString() == title)
                return table.findField("MSG")->asString();
        return QStringLiteral("<none>");
    }

    MainFormFixture f;
    TMainForm *form = nullptr;
};

} // namespace

class QuickMessagesTest : public QObject
{
    Q_OBJECT
private slots:
    void pickerReplacesTheMessageWithTheAllowance();
    void pickerUsesByDoubleClickAndEnter();
    void usingFromAnEmptyTableEmptiesTheMessage();
    void editorUsesUnsavedTextAndDiscardsItOnClose();
    void editorSavesWithProperCaseTitles();
};

void QuickMessagesTest::pickerReplacesTheMessageWithTheAllowance()
{
    const QString longBody = QString(300, u'a') + "\r\n" + QString(450, u'b');
    QuickMessages q({{"Short", "Call the office"}, {"Long", longBody}});
    QCOMPARE(q.message1()->maxLength(), 520);
    TQuickMsgDialog *picker = q.openPicker();
    QVERIFY(picker);
    QCOMPARE(picker->windowTitle(), "Quick Message Selection");
    QCOMPARE(picker->ui()->DBMemo1->toPlainText(), "Call the office");
    QVERIFY(picker->ui()->DBMemo1->isReadOnly());
    QVERIFY(picker->QuickMsgT.next());

    picker->ui()->BitBtn3->click();
    // Nothing of the half-typed text stays; the line break arrives as it is stored; the box
    // takes 720 while the message goes in (a break counts two).
    const QString expected = QString(300, u'a') + "\n" + QString(418, u'b');
    QCOMPARE(q.message1()->toPlainText(), expected);
    QCOMPARE(q.form->ui()->Numchars->text(), "720");
    QCOMPARE(q.message1()->maxLength(), 520);
    QVERIFY(!picker->isVisible());
    QVERIFY(!picker->QuickMsgT.isActive());
    // Text already there stays whole, and typing adds nothing past the usual limit.
    QTest::keyClick(q.message1(), Qt::Key_X);
    QCOMPARE(q.message1()->toPlainText(), expected);
    QCOMPARE(q.storedBody("Long"), longBody);
}

void QuickMessagesTest::pickerUsesByDoubleClickAndEnter()
{
    QuickMessages q({{"First", "one"}, {"Second", "two"}});
    TQuickMsgDialog *picker = q.openPicker();
    QVERIFY(picker);
    QVERIFY(picker->QuickMsgT.last());
    emit picker->wwDBGrid1->dblClick();
    QCOMPARE(q.message1()->toPlainText(), "two");
    QVERIFY(!picker->isVisible());

    // Opened again it starts at the first quick message; Enter uses it.
    QCOMPARE(q.openPicker(), picker);
    QCOMPARE(picker->ui()->DBMemo1->toPlainText(), "one");
    picker->wwDBGrid1->setFocus();
    QTest::keyClick(picker->wwDBGrid1, Qt::Key_Return);
    QCOMPARE(q.message1()->toPlainText(), "one");
    QVERIFY(!picker->isVisible());
    QVERIFY(q.f.boxes.shown().isEmpty());
}

void QuickMessagesTest::usingFromAnEmptyTableEmptiesTheMessage()
{
    QuickMessages q({});
    TQuickMsgDialog *picker = q.openPicker();
    QVERIFY(picker);
    emit picker->ui()->DBMemo1->dblClick();
    QVERIFY(q.message1()->toPlainText().isEmpty());
    QVERIFY(!picker->isVisible());
}

void QuickMessagesTest::editorUsesUnsavedTextAndDiscardsItOnClose()
{
    QuickMessages q({{"Meeting", "At three"}, {"Lunch", "At noon"}});
    TQuickMsgF *editor = q.openEditor();
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(), "Quick Messages Definition");
    db::TDBMemo *memo = editor->ui()->DBMemo1;
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    // Enter in the memo starts a new line.
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "sharp");
    QVERIFY(editor->isVisible());
    QCOMPARE(memo->toPlainText(), "At three\nsharp");

    emit memo->dblClick();
    QCOMPARE(q.message1()->toPlainText(), "At three\nsharp");
    QVERIFY(!editor->isVisible());
    QCOMPARE(q.storedBody("Meeting"), "At three");

    // Where the focused control does not take Enter, Enter uses the current quick message.
    QCOMPARE(q.openEditor(), editor);
    QVERIFY(editor->QuickMsgT.last());
    editor->wwDBGrid1->setFocus();
    QTest::keyClick(editor->wwDBGrid1, Qt::Key_Return);
    QCOMPARE(q.message1()->toPlainText(), "At noon");
    QVERIFY(!editor->isVisible());
}

void QuickMessagesTest::editorSavesWithProperCaseTitles()
{
    QuickMessages q({});
    TQuickMsgF *editor = q.openEditor();
    QVERIFY(editor);
    // Save on an empty table stores a new quick message with an empty title and body.
    editor->ui()->BitBtn1->click();
    QVERIFY(!editor->isVisible());
    QCOMPARE(q.storedBody(""), "");

    QCOMPARE(q.openEditor(), editor);
    editor->DBNavigator3()->click(db::TDBNavigator::Insert);
    QCOMPARE(QApplication::focusWidget(), editor->wwDBGrid1);
    // Enter in the open title cell ends the cell and uses nothing.
    QTest::keyClick(editor->wwDBGrid1, Qt::Key_F2);
    QWidget *cell = QApplication::focusWidget();
    QVERIFY(cell != nullptr && cell != editor->wwDBGrid1);
    QTest::keyClicks(cell, "call the office");
    QTest::keyClick(cell, Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(editor->isVisible());
    QCOMPARE(q.message1()->toPlainText(), "half typed");
    QCOMPARE(editor->QuickMsgT.findField("MSGTITLE")->asString(), "call the office");
    QVERIFY(editor->QuickMsgT.fieldByName("MSG")->setAsString("call the office now"));
    editor->DBNavigator3()->click(db::TDBNavigator::Post);
    QCOMPARE(q.storedBody("Call The Office"), "call the office now");
    QVERIFY(editor->isVisible());

    // Closing in the middle of an insert keeps nothing of it.
    editor->DBNavigator3()->click(db::TDBNavigator::Insert);
    QVERIFY(editor->QuickMsgT.fieldByName("MSGTITLE")->setAsString("dropped"));
    editor->ui()->Exit1->trigger();
    QVERIFY(!editor->isVisible());
    QCOMPARE(q.storedBody("Dropped"), "<none>");
    QCOMPARE(q.storedBody("dropped"), "<none>");
    QVERIFY(q.f.boxes.shown().isEmpty());
}

QTEST_MAIN(QuickMessagesTest)
#include "QuickMessagesTest.moc"
