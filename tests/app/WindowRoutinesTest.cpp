// The routines the windows share: the message boxes, key navigation, the lookup key rule,
// hidden shortcuts and the Enter-as-Tab edit.

#include "app/forms/HiddenShortcut.h"
#include "app/forms/KeyPreview.h"
#include "app/forms/LookupKeyRule.h"
#include "app/forms/MessageBoxes.h"
#include "app/forms/NavigateByKey.h"
#include "app/forms/TDBEditr.h"
#include "platform/db/TwwDBLookupCombo.h"
#include "tests/db/PeopleFixture.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>

using namespace db;

namespace
{

using Fixture = PeopleFixture;

// Tests the small routines that windows call for questions, navigation and key handling, mostly by
// sending real key events to shown widgets. Box tests queue the answers beforehand on a scripted
// service and then read back what was shown, so no dialog waits for a user. Database tests fill a
// fixture table with names and tell the current record by its name. Focus tests go through this
// helper first, because Qt reports a focus widget only for the active window.
void showActive(QWidget &window)
{
    window.show();
    // A failed QVERIFY returns from this helper only; the calling test is marked as failed but
    // runs on.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
}

} // namespace

class WindowRoutinesTest : public QObject
{
    Q_OBJECT

private slots:
    void boxesHaveTheirCaptionsAndButtons()
    {
        ScriptedBoxService boxes;
        ShowNotice(boxes, QStringLiteral("No modem"));
        // One answer serves one box: the first question below takes it, and the second finds the
        // queue empty.
        boxes.queueAnswer(BoxButton::Ok);
        QVERIFY(ConfirmWarning(boxes, QStringLiteral("Sure?")));
        QVERIFY(!ConfirmWarning(boxes, QStringLiteral("Sure?"))); // closed without a button
        // The notice counts too, so the boxes are notice, answered question and closed question,
        // at 0 to 2.
        QCOMPARE(boxes.shown().size(), 3);
        const BoxRequest notice = boxes.shown()[0];
        QCOMPARE(notice.kind, BoxKind::Information);
        QCOMPARE(notice.caption, QStringLiteral("Information"));
        QCOMPARE(notice.text, QStringLiteral("No modem"));
        QCOMPARE(notice.buttons, BoxButtons::Ok);
        const BoxRequest warning = boxes.shown()[1];
        QCOMPARE(warning.kind, BoxKind::Warning);
        QCOMPARE(warning.caption, QStringLiteral("Warning"));
        QCOMPARE(warning.buttons, BoxButtons::OkCancel);

        // A notice holds at most 255 characters.
        ShowNotice(boxes, QString(254, u'a') + QStringLiteral("bc"));
        QCOMPARE(boxes.lastText(), QString(254, u'a') + QStringLiteral("b"));
        // Exactly at the limit nothing is lost.
        ShowNotice(boxes, QString(255, u'a'));
        QCOMPARE(boxes.lastText(), QString(255, u'a'));
    }

    void confirmAndDeleteDeletesOnlyOnYes()
    {
        Fixture f({"Adams", "Brown", "Cole"});
        QVERIFY(f.people.open());
        // Moves to Brown, so that the record has a neighbour on both sides and a wrong move would
        // show in the name.
        f.people.next();
        QVERIFY(!ConfirmAndDelete(f.boxes, f.people)); // closed: Cancel
        QCOMPARE(f.boxes.shown().size(), 1);
        const BoxRequest asked = f.boxes.shown().first();
        QCOMPARE(asked.text, QStringLiteral("Delete Record?"));
        QCOMPARE(asked.caption, QStringLiteral("Confirm"));
        QCOMPARE(asked.kind, BoxKind::Confirmation);
        QCOMPARE(asked.buttons, BoxButtons::YesCancel);
        // A declined question leaves the cursor where it was.
        QCOMPARE(f.name(), QStringLiteral("Brown"));
        QVERIFY(!f.people.bof());

        f.boxes.queueAnswer(BoxButton::Yes);
        QVERIFY(ConfirmAndDelete(f.boxes, f.people));
        QCOMPARE(f.boxes.shown().size(), 2); // no second question
        // After the delete the cursor stands on the record that followed the deleted one.
        QCOMPARE(f.name(), QStringLiteral("Cole"));
        // Walking again from the top, Adams is followed by Cole, so Brown is out of the sequence
        // and not merely passed over.
        f.people.first();
        f.people.next();
        QCOMPARE(f.name(), QStringLiteral("Cole"));
    }

    void confirmAndDeleteOnAnEmptyOrClosedTableShowsTheDataSetError_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << true
                               << QStringLiteral(
                                      "Cannot perform this operation on an empty dataset");
        QTest::newRow("closed") << false
                                << QStringLiteral(
                                       "Cannot perform this operation on a closed dataset");
    }

    void confirmAndDeleteOnAnEmptyOrClosedTableShowsTheDataSetError()
    {
        QFETCH(bool, open);
        QFETCH(QString, error);
        Fixture f({});
        if (open)
            QVERIFY(f.people.open());
        // With Yes queued the routine gets past its question and reaches the delete, which is the
        // step that fails here.
        f.boxes.queueAnswer(BoxButton::Yes);
        ConfirmAndDelete(f.boxes, f.people);
        // The question comes first even when there is nothing to delete; the data set's error
        // follows as a second box.
        QCOMPARE(f.boxes.shown().size(), 2);
        QCOMPARE(f.boxes.shown()[1].kind, BoxKind::Error);
        QCOMPARE(f.boxes.lastText(), error);
    }

    void navigateByKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Home") << int(Qt::Key_Home) << QStringLiteral("Adams");
        QTest::newRow("End") << int(Qt::Key_End) << QStringLiteral("Dunn");
        QTest::newRow("Up") << int(Qt::Key_Up) << QStringLiteral("Brown");
        QTest::newRow("Down") << int(Qt::Key_Down) << QStringLiteral("Dunn");
        QTest::newRow("other") << int(Qt::Key_PageDown) << QStringLiteral("Cole");
        // Key_NumberSign has the value 35, which is also the Windows virtual-key code of End. The
        // row makes sure that typing '#' does not jump to the last record.
        QTest::newRow("'#' (code 35)") << int(Qt::Key_NumberSign) << QStringLiteral("Cole");
    }

    void navigateByKey()
    {
        QFETCH(int, key);
        QFETCH(QString, expected);
        Fixture f({"Adams", "Brown", "Cole", "Dunn"});
        QVERIFY(f.people.open());
        // Two steps lead to Cole, the third of four, so Up stops at Brown while Home goes on to
        // Adams. Keys that do not navigate have to leave Cole current.
        f.people.next();
        f.people.next();
        NavigateByKey(f.people, key);
        QCOMPARE(f.name(), expected);
    }

    void lookupKeyRule_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QChar>("typed");
        QTest::addColumn<QChar>("expected");
        // A letter becomes a capital when it will be the first of the text: the box is empty, or a
        // selection is about to be replaced. Otherwise it stays as typed.
        QTest::newRow("empty box") << true << false << QChar(u'm') << QChar(u'M');
        QTest::newRow("text, nothing selected") << false << false << QChar(u'e') << QChar(u'e');
        QTest::newRow("text selected") << false << true << QChar(u's') << QChar(u'S');
        QTest::newRow("digit") << true << false << QChar(u'5') << QChar(u'5');
        QTest::newRow("blank") << true << false << QChar(u' ') << QChar(u' ');
        // Of the small letters, the accented one is left alone even in an empty box.
        QTest::newRow("accented letter") << true << false << QChar(u'é') << QChar(u'é');
        QTest::newRow("capital") << true << true << QChar(u'Q') << QChar(u'Q');
    }

    void lookupKeyRule()
    {
        QFETCH(bool, empty);
        QFETCH(bool, selected);
        QFETCH(QChar, typed);
        QFETCH(QChar, expected);
        QCOMPARE(LookupKeyRule(empty, selected, typed), expected);
    }

    void lookupBoxAppliesTheKeyRuleAsTyped()
    {
        QWidget window;
        auto *box = new TwwDBLookupCombo(&window);
        InstallLookupKeyRule(*box);
        showActive(window);
        box->setFocus();
        // The m meets an empty box and becomes M; the e then finds text with nothing selected and
        // stays small.
        QTest::keyClicks(box->lineEdit(), QStringLiteral("me"));
        QCOMPARE(box->text(), QStringLiteral("Me"));
        // With everything selected the next key replaces the text, so the s counts as a first
        // letter again.
        box->lineEdit()->selectAll();
        QTest::keyClick(box->lineEdit(), Qt::Key_S);
        QCOMPARE(box->text(), QStringLiteral("S"));
    }

    void hiddenShortcutActsWithoutAMenuItem()
    {
        QWidget window;
        new QVBoxLayout(&window);
        auto *edit = new QLineEdit(&window);
        window.layout()->addWidget(edit);
        int pressed = 0;
        AddHiddenShortcut(window, QKeySequence(Qt::ALT | Qt::Key_D), [&pressed] { ++pressed; });
        showActive(window);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_D, Qt::AltModifier);
        QCOMPARE(pressed, 1);
        // The key was used up by the shortcut, so no d reaches the edit that had the focus.
        QCOMPARE(edit->text(), QString());
    }

    void enterInTheEditMovesToTheNextControl()
    {
        Fixture f({"Adams"});
        QVERIFY(f.people.open());
        QWidget window;
        new QVBoxLayout(&window);
        auto *edit = new TDBEditr;
        auto *second = new QLineEdit;
        // A third control is needed to catch a double move: if Enter advanced the focus twice, it
        // would end here and not on second.
        auto *third = new QLineEdit;
        // The casts give the braced list one element type, without which the loop does not
        // compile. Adding the controls in this order also sets the order in which Tab visits them.
        for (QWidget *w : {static_cast<QWidget *>(edit), static_cast<QWidget *>(second),
                           static_cast<QWidget *>(third)})
            window.layout()->addWidget(w);
        edit->setDataSource(&f.source);
        edit->setDataField(QStringLiteral("NAME"));
        showActive(window);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), second);
        QCOMPARE(edit->text(), QStringLiteral("Adams"));
        // Enter by itself does not start an edit, so passing through the control leaves the record
        // unchanged.
        QCOMPARE(f.people.state(), DataSetState::Browse);

        // Other keys behave as in the plain edit: typing starts the edit, Escape undoes it.
        edit->setFocus();
        // End puts the caret behind the text and drops any selection, so the x is appended to give
        // Adamsx and does not replace the name.
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, QStringLiteral("x"));
        QCOMPARE(f.people.state(), DataSetState::Edit);
        QCOMPARE(edit->text(), QStringLiteral("Adamsx"));
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(edit->text(), QStringLiteral("Adams"));
        // Key_Enter is the keypad's key, a different code from the Key_Return used above, and has
        // to move on as well.
        QTest::keyClick(edit, Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), second);
    }

    void escapeInTheEditUndoesAndStaysThere_data()
    {
        QTest::addColumn<bool>("typedFirst");
        // Both cases matter: with a change there is something to undo, without one the edit could
        // be tempted to pass the Escape on.
        QTest::newRow("text changed") << true;
        QTest::newRow("text unchanged") << false;
    }

    void escapeInTheEditUndoesAndStaysThere()
    {
        // In a dialog, an Escape that the edit left would close the whole window.
        QFETCH(bool, typedFirst);
        Fixture f({"Adams"});
        QVERIFY(f.people.open());
        QDialog dialog;
        new QVBoxLayout(&dialog);
        auto *edit = new TDBEditr;
        dialog.layout()->addWidget(edit);
        dialog.layout()->addWidget(new QLineEdit);
        edit->setDataSource(&f.source);
        edit->setDataField(QStringLiteral("NAME"));
        showActive(dialog);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_End);
        if (typedFirst)
            QTest::keyClicks(edit, QStringLiteral("x"));
        QTest::keyClick(edit, Qt::Key_Escape);
        // QDialog closes on an Escape that reaches it, so a visible dialog shows that the edit
        // kept the key.
        QVERIFY(dialog.isVisible());
        QCOMPARE(edit->text(), QStringLiteral("Adams"));
        // In both rows the whole name ends up selected, although End had cleared any selection
        // before.
        QCOMPARE(edit->selectedText(), QStringLiteral("Adams"));
    }

    void onlyAKeyTypingACarriageReturnMovesOn_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("movesOn");
        QTest::addColumn<QString>("text"); // the character the key types, as the platform says
        const QString cr = QStringLiteral("\r");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true << cr;
        QTest::newRow("keypad Enter")
            << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << cr;
        QTest::newRow("Shift+Return")
            << int(Qt::Key_Return) << int(Qt::ShiftModifier) << true << cr;
        // Ctrl with a letter types its control character: M is 77, and 77 - 64 gives 13, the
        // carriage return.
        QTest::newRow("Ctrl+M: character 13")
            << int(Qt::Key_M) << int(Qt::ControlModifier) << true << cr;
        QTest::newRow("Ctrl+Return: a line feed")
            << int(Qt::Key_Return) << int(Qt::ControlModifier) << false << QStringLiteral("\n");
        // The text is a carriage return here too, yet the focus stays, so the rule has to look at
        // the modifiers as well as at the character.
        QTest::newRow("Alt+Return: a menu key")
            << int(Qt::Key_Return) << int(Qt::AltModifier) << false << cr;
    }

    void onlyAKeyTypingACarriageReturnMovesOn()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, movesOn);
        QFETCH(QString, text);
        // The data-aware edit on its own, and inside a window that sees every key first.
        for (const bool preview : {false, true}) {
            // A new window for each pass, so the preview of the second cannot affect the first and
            // the focus starts afresh. Both passes must give the same result.
            QWidget window;
            new QVBoxLayout(&window);
            auto *edit = new TDBEditr;
            auto *second = new QLineEdit;
            window.layout()->addWidget(edit);
            window.layout()->addWidget(second);
            if (preview)
                InstallKeyPreview(window, [&window](QChar k) { return EnterAsTab(window, k); });
            showActive(window);
            edit->setFocus();
            // The text is passed by hand because it is what the test varies; keyClick would work
            // it out from the key itself.
            QTest::sendKeyEvent(QTest::Press, edit, Qt::Key(key), text,
                                Qt::KeyboardModifiers(modifiers));
            QTest::sendKeyEvent(QTest::Release, edit, Qt::Key(key), text,
                                Qt::KeyboardModifiers(modifiers));
            // Lets a focus change that was only posted take effect before the check, which matters
            // most for the rows that expect none.
            QCoreApplication::processEvents();
            QCOMPARE(QApplication::focusWidget(), movesOn ? static_cast<QWidget *>(second) : edit);
            // Whether the focus moved or not, the key must leave no character behind in the edit.
            QCOMPARE(edit->text(), QString());
        }
    }

    void insideAnEnterAsTabWindowTheFocusMovesByOne()
    {
        // The window turns Enter into Tab for every control, as the configuration window does.
        QWidget window;
        new QVBoxLayout(&window);
        auto *edit = new TDBEditr;
        auto *second = new QLineEdit;
        auto *third = new QLineEdit;
        for (QWidget *w : {static_cast<QWidget *>(edit), static_cast<QWidget *>(second),
                           static_cast<QWidget *>(third)})
            window.layout()->addWidget(w);
        // Now both the edit and the window answer to Enter. If each of them moved the focus, it
        // would pass second and land on third.
        InstallKeyPreview(window, [&window](QChar key) { return EnterAsTab(window, key); });
        showActive(window);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), second);
        // The wait gives a late second move time to happen; the check before it could pass in
        // between the two moves.
        QTest::qWait(20);
        QCOMPARE(QApplication::focusWidget(), second);
    }
};

QTEST_MAIN(WindowRoutinesTest)
#include "WindowRoutinesTest.moc"
