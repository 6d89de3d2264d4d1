// The main window built on its own: start-up in the working directory, the two modes, the
// lookups and current records, the message box and its stamps, the status memo, and the windows
// opened on first use.

#include "FailFast.h"
#include "MainFormFixture.h"
#include "app/config/ProfileAccess.h"
#include "app/config/ProfileKeys.h"
#include "app/data/TableLayouts.h"
#include "app/forms/SystemForm.h"
#include "platform/xbase/Sx.h"
#include "platform/xbase/Table.h"
#include "platform/xbase/WorkAreas.h"
#include "ui_MainForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

using namespace tellwave::data;
using tellwave::data::test::HeldTable;

namespace
{

// The memo's text always splits into at least one entry, since an empty text gives a list with one
// empty string. A memo with its fixed height of 22 gives 22 entries with the newest first, so
// index 0 is the latest status and blank entries at the end are unused places.
QStringList memoLines(TMainForm &form)
{
    return form.ui()->StatusMemo->toPlainText().split(QLatin1Char('\n'));
}

// Looks in the process's current directory, where start-up creates its tables, and sorts by name,
// so the expected lists in firstStartCreatesEveryTable have to be written in alphabetical order.
QStringList filesWithSuffix(const QString &suffix)
{
    return QDir().entryList({QStringLiteral("*.") + suffix}, QDir::Files, QDir::Name);
}

} // namespace

// QtTest runs the private slots one after another; a slot ending in _data only supplies the rows
// for the slot of the same name without that ending. Each test builds its own MainFormFixture and
// gets its form from open(), so whatever has to be there at start-up, such as a marker file, a
// damaged table or a profile key, is put in place before that call. The expected texts rest on a
// clock standing at 12/31/26 03:07:09 PM.
class MainFormTest : public QObject
{
    Q_OBJECT
private slots:
    void firstStartCreatesEveryTable();
    void debugMarkerAnnouncedAfterTables();
    void tableHeldElsewhereStopsStartup();
    void damagedTableStopsStartupUntouched();
    void wideUsersTableIsShownWhole();
    void directCallsCannotPullATableFromUnderItsDataSet();
    void modesEmptyBoxesAndKeepCurrentRecords();
    void userBoxMakesUserAndServiceCurrent();
    void lookupBoxesRaiseTheFirstLetterAndListWholeRows();
    void stamps_data();
    void stamps();
    void clearTextAndEscape();
    void statusMemoKeepsTwentyTwoLines();
    void statusMemoShowsTheNewestEntryWithOnlyAVerticalBar();
    void statusMemoIsReadOnlyButCanBeCopiedFrom();
    void wordingQuotesCurrentRecords_data();
    void wordingQuotesCurrentRecords();
    void successQuotesTheFirstLineAsShown();
    void windowsOpenOnFirstUseAndAreKept();
    void systemMenuAndHelp();
    void endOfRunWritesNoUnsavedConfiguration();
    void altKeys_data();
    void altKeys();
    void clockTicksOnceStarted();
};

void MainFormTest::firstStartCreatesEveryTable()
{
    MainFormFixture f;
    TMainForm &form = f.open();
    QVERIFY(!form.startupFailed());
    QVERIFY2(f.boxes.shown().isEmpty(), qPrintable(f.boxes.lastText()));
    // Exact lists are compared, so a table, index or memo file added to the layouts has to be
    // added here too. The quick messages table has a memo file but no index, which is why quickmsg
    // appears under dbf and fpt and not under cdx.
    QCOMPARE(filesWithSuffix(QStringLiteral("dbf")),
             QStringList({"busers.dbf", "groups.dbf", "modems.dbf", "msglog1.dbf", "pagecomp.dbf",
                          "quickmsg.dbf", "schedmsg.dbf"}));
    QCOMPARE(filesWithSuffix(QStringLiteral("cdx")),
             QStringList({"busers.cdx", "groups.cdx", "modems.cdx", "msglog1.cdx", "pagecomp.cdx",
                          "schedmsg.cdx"}));
    QCOMPARE(filesWithSuffix(QStringLiteral("fpt")),
             QStringList({"msglog1.fpt", "quickmsg.fpt", "schedmsg.fpt"}));
    for (const db::TwwTable *table : {&form.BusersT, &form.PagerCompT, &form.GroupsT, &form.MsgLogT,
                                      &form.SchedMsgT, &form.ModemsT, &form.QuickMsgT})
        QVERIFY2(table->isActive(), qPrintable(table->tableName()));

    // The state the operator meets at start.
    const Ui::TMainForm *ui = form.ui();
    QCOMPARE(form.windowTitle(), QStringLiteral("Tellwave 3.1 for Windows"));
    QVERIFY(ui->wwDBLookupCombo1->text().isEmpty());
    QVERIFY(ui->GroupLook->text().isEmpty());
    QVERIFY(!ui->GroupLook->isEnabled());
    QVERIFY(!ui->SendGroup->isChecked());
    QVERIFY(!ui->messagelog->isChecked());
    QVERIFY(ui->pager_id2->text().isEmpty() && ui->pagercompL->text().isEmpty());
    QVERIFY(ui->Numchars->text().isEmpty());
    QVERIFY(ui->message1->toPlainText().isEmpty());
    // isHidden() tells whether the widget itself was hidden. isVisible() would be false for every
    // child of a form that has not been shown, and so would prove nothing here.
    QVERIFY(ui->Sending->isHidden());
    // No port is configured and none opens here: modem detection says so at once.
    QStringList memo(22, QString());
    // The entry takes the first place and 21 blanks follow, so the memo has its full height of 22
    // from the first entry on.
    memo[0] = QStringLiteral(" 03:07:09 PM:  No Modem detected.  Verify it is connected and "
                             "powered ON.");
    QCOMPARE(memoLines(form), memo);
    QVERIFY(!form.Timer1()->isActive());
    QVERIFY(!form.flags.sendBusy && !form.flags.scheduledSendActive &&
            !form.flags.scheduledSendSucceeded);
}

void MainFormTest::debugMarkerAnnouncedAfterTables()
{
    MainFormFixture f;
    // Only the presence of a file with this name counts, as nothing is written to it. It has to
    // exist before open(), because the notice comes during start-up.
    QFile marker(QStringLiteral("debug"));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    f.open();
    QCOMPARE(f.boxes.shown().size(), 1);
    QCOMPARE(f.boxes.lastText(), QStringLiteral("In debug mode"));
    QVERIFY(QFile::exists(QStringLiteral("quickmsg.dbf")));
}

void MainFormTest::tableHeldElsewhereStopsStartup()
{
    MainFormFixture f;
    // A first run creates the tables and indexes that the second one will find. The boxes are
    // cleared before that second run, so the count of one further down belongs to it alone.
    f.open();
    f.close();
    // The other copy opened the table while its index was there.
    HeldTable holder(QStringLiteral("groups.dbf"));
    QVERIFY2(holder.isHolding(), qPrintable(holder.error()));
    QVERIFY(QFile::remove(QStringLiteral("groups.cdx")));
    f.boxes.clear();

    // open() hands back a form even when start-up fails, so the test can ask which tables were
    // reached.
    TMainForm &form = f.open();
    QVERIFY(form.startupFailed());
    QCOMPARE(f.boxes.shown().size(), 1);
    QCOMPARE(f.boxes.lastText(), QLatin1String(layoutOf(TableId::Groups).indexBlockedMessage));
    // The blocked start must not leave an index behind, not even a partial one, for the next start
    // to take as complete.
    QVERIFY(!QFile::exists(QStringLiteral("groups.cdx")));
    // The table after the failing one was not reached.
    QVERIFY(!form.QuickMsgT.isActive());
}

void MainFormTest::damagedTableStopsStartupUntouched()
{
    MainFormFixture f;
    // These 26 bytes are fewer than the 32 of a dBASE file header, so the file cannot be read as a
    // table. It is closed before open() so that the bytes are on disk when start-up meets them.
    const QByteArray garbage("this is not a table at all");
    QFile file(QStringLiteral("busers.dbf"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(garbage);
    file.close();

    TMainForm &form = f.open();
    QVERIFY(form.startupFailed());
    QCOMPARE(f.boxes.shown().size(), 1);
    // The engine's refusal, in the application's error box.
    QCOMPARE(f.boxes.shown().first().kind, db::BoxKind::Error);
    QVERIFY2(f.boxes.lastText().contains(QStringLiteral("busers.dbf"), Qt::CaseInsensitive),
             qPrintable(f.boxes.lastText()));
    // The refusal has to be the engine's own text, so the wording about the program ending must
    // not appear in it.
    QVERIFY2(!f.boxes.lastText().contains(QStringLiteral("program will end")),
             qPrintable(f.boxes.lastText()));
    // Comparing the whole content shows that start-up neither replaced the file with a new empty
    // table nor wrote a header into it.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), garbage);
}

void MainFormTest::wideUsersTableIsShownWhole()
{
    MainFormFixture f;
    // A users table that is already there keeps its own field widths. The name of 37 characters
    // fits the 40 given here but would be cut at 30, the length systemMenuAndHelp writes for a
    // name, and the pager number of 19 characters fits its 20.
    const std::vector<xbase::FieldSpec> wide = {{"USERNAME", 'C', 40, 0},
                                                {"PAGERCOMP", 'C', 30, 0},
                                                {"GROUP", 'C', 12, 0},
                                                {"PAGER_ID", 'C', 20, 0}};
    QVERIFY(xbase::Table::create("busers.dbf", wide).isOk());
    TMainForm &form = f.open();
    QVERIFY2(!form.startupFailed(), qPrintable(f.boxes.lastText()));
    f.addService(QStringLiteral("Metro"), QStringLiteral("555"), QStringLiteral("2400"), 80,
                 QString());
    const QString name = QStringLiteral("Annabel Leonora Fitzgerald-Montgomery"); // 37
    const QString pagerId = QStringLiteral("1234-5678-9012-3456");
    f.addUser(name, QStringLiteral("Metro"), pagerId);
    f.chooseUser(name);
    QCOMPARE(form.ui()->wwDBLookupCombo1->text(), name);
    QCOMPARE(form.ui()->pager_id2->text(), pagerId);
    // seek() gives 1 when the key is found and 0 when it is not. No index is created next to the
    // table above, so finding the full name also shows that start-up indexed it at its real width.
    QCOMPARE(form.BusersApollo.seek(name), 1);
}

void MainFormTest::directCallsCannotPullATableFromUnderItsDataSet()
{
    MainFormFixture f;
    TMainForm &form = f.open();
    QVERIFY(!form.startupFailed());
    // Start-up leaves no data set's work area current, so a bare close has nothing to close.
    QCOMPARE(xbase::SX_CLOSE(), 0);
    QVERIFY(form.QuickMsgT.refresh());
    // A data set's area made current on purpose is refused as well.
    QVERIFY(xbase::SX_SELECT(xbase::SX_WORKAREA("quickmsg")) >= 0);
    QCOMPARE(xbase::SX_CLOSE(), 0);
    QVERIFY(form.QuickMsgT.refresh());
    QVERIFY(f.boxes.shown().isEmpty());

    // An area closed all the same is reported once and the data set counts as closed.
    xbase::WorkAreas::process().closeAll();
    QVERIFY(!form.QuickMsgT.refresh());
    QCOMPARE(f.boxes.shown().size(), 1);
    QVERIFY2(f.boxes.lastText().contains(QStringLiteral("closed under its data set")),
             qPrintable(f.boxes.lastText()));
    QVERIFY(!form.QuickMsgT.isActive());
    QVERIFY(!form.QuickMsgT.refresh());
    QCOMPARE(f.boxes.lastText(),
             QStringLiteral("Cannot perform this operation on a closed dataset"));
    // Opening it again brings it back.
    QVERIFY(form.QuickMsgT.open());
    QVERIFY(form.QuickMsgT.refresh());
}

void MainFormTest::modesEmptyBoxesAndKeepCurrentRecords()
{
    MainFormFixture f;
    TMainForm &form = f.open();
    TW_CHECKED(f.addDirectory());
    TW_CHECKED(f.chooseUser(QStringLiteral("Ann Lee")));
    Ui::TMainForm *ui = form.ui();
    QCOMPARE(ui->pager_id2->text(), QStringLiteral("1001"));
    // The record numbers are kept to show later that switching modes empties what is displayed
    // without moving either table.
    const std::uint32_t user = form.BusersT.recNo();
    const std::uint32_t service = form.PagerCompT.recNo();

    ui->SendGroup->setChecked(true); // as a click: the mode switch runs
    QCoreApplication::processEvents();
    QVERIFY(ui->wwDBLookupCombo1->text().isEmpty());
    QVERIFY(!ui->wwDBLookupCombo1->isEnabled());
    QVERIFY(ui->GroupLook->isEnabled());
    QVERIFY(ui->pager_id2->isHidden() && ui->pagercompL->isHidden());

    // Choosing a group re-seeks the service of the current user.
    QVERIFY(form.PagerCompT.last() && form.PagerCompT.recNo() != service);
    // The list has to be filled before index 0 can mean a group. setCurrentIndex() does not send
    // activated(), which Qt keeps for a choice made by the user, so the signal is sent by hand to
    // run the form's handler.
    ui->GroupLook->refreshList();
    ui->GroupLook->setCurrentIndex(0);
    emit ui->GroupLook->activated(0);
    QCOMPARE(ui->GroupLook->text(), QStringLiteral("SALES"));
    QCOMPARE(form.PagerCompT.recNo(), service);
    QCOMPARE(ui->pagercompL->text(), QStringLiteral("Metro"));

    ui->SendGroup->setChecked(false);
    QCoreApplication::processEvents();
    QVERIFY(ui->wwDBLookupCombo1->text().isEmpty() && ui->GroupLook->text().isEmpty());
    QVERIFY(ui->wwDBLookupCombo1->isEnabled() && !ui->GroupLook->isEnabled());
    QVERIFY(!ui->pager_id2->isHidden() && !ui->pagercompL->isHidden());
    // The labels are back but empty, while both tables still stand on the records chosen before.
    // An empty box therefore does not mean that there is no current user or service.
    QCOMPARE(ui->pager_id2->text(), QString());
    QCOMPARE(ui->pagercompL->text(), QString());
    QCOMPARE(form.BusersT.recNo(), user);
    QCOMPARE(form.PagerCompT.recNo(), service);
}

void MainFormTest::userBoxMakesUserAndServiceCurrent()
{
    MainFormFixture f;
    TMainForm &form = f.open();
    TW_CHECKED(f.addDirectory());
    TW_CHECKED(
        f.addUser(QStringLiteral("Bob Roe"), QStringLiteral("Nowhere"), QStringLiteral("2002")));
    Ui::TMainForm *ui = form.ui();
    ui->wwDBLookupCombo1->refreshList();

    // A lower-case first letter enters as its capital and completes to the listed name.
    ui->wwDBLookupCombo1->setFocus();
    // Without Shift, Key_A arrives as the text "a". One keystroke has to do three things: raise
    // the letter, complete it to "Ann Lee", and make that user and the matching service current,
    // which the labels then show.
    QTest::keyClick(ui->wwDBLookupCombo1->lineEdit(), Qt::Key_A, Qt::NoModifier);
    QCoreApplication::processEvents();
    QCOMPARE(ui->wwDBLookupCombo1->text(), QStringLiteral("Ann Lee"));
    QCOMPARE(form.BusersT.fieldByName(QStringLiteral("USERNAME"))->asString(),
             QStringLiteral("Ann Lee"));
    QCOMPARE(ui->pager_id2->text(), QStringLiteral("1001"));
    QCOMPARE(ui->pagercompL->text(), QStringLiteral("Metro"));

    // A service name not in the table leaves the last service in name order current.
    TW_CHECKED(f.chooseUser(QStringLiteral("Bob Roe")));
    QCOMPARE(ui->pager_id2->text(), QStringLiteral("2002"));
    QCOMPARE(ui->pagercompL->text(), QStringLiteral("Zeta"));
}

void MainFormTest::lookupBoxesRaiseTheFirstLetterAndListWholeRows()
{
    MainFormFixture f;
    TMainForm &form = f.open();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    f.addDirectory();
    // With Ann Lee this makes at least seven users, more than the list shows at once, while the
    // added ADMIN brings the groups to two. The row checks at the end need both cases, a list that
    // is cut off and one that is shorter than the limit.
    for (const char *name : {"Bob Roe", "Cy Dee", "Di Eck", "Ed Fox", "Fay Gil", "Jo Ray"})
        f.addUser(QLatin1String(name), QStringLiteral("Metro"), QStringLiteral("2002"));
    f.addGroup(QStringLiteral("ADMIN"));
    Ui::TMainForm *ui = form.ui();
    db::TwwDBLookupCombo *userBox = ui->wwDBLookupCombo1;
    // Calls the box's key handler directly, without a key event. The handler changes the character
    // in place, so the lambda returns its own copy as the handler left it: "j" comes back as "J"
    // or unchanged.
    const auto keyed = [](db::TwwDBLookupCombo *box, QChar typed) {
        box->keyPressHandler()(typed);
        return typed;
    };

    QCOMPARE(keyed(userBox, u'j'), QChar(u'J')); // empty box
    QCOMPARE(keyed(userBox, u'1'), QChar(u'1'));
    f.chooseUser(QStringLiteral("Ann Lee"));
    QCOMPARE(keyed(userBox, u'j'), QChar(u'j')); // after a name, nothing selected
    // Selects "n L" in "Ann Lee". A selection in the middle of the name is enough for the next
    // letter to be raised again, so the rule is not tied to the start of the text.
    userBox->lineEdit()->setSelection(2, 3);
    QCOMPARE(keyed(userBox, u'j'), QChar(u'J'));

    // The box holds the focus and gets the first key; while the list is open, the platform
    // hands the keys to the list.
    userBox->setText(QString());
    userBox->setFocus();
    QTest::keyClick(userBox, Qt::Key_B);
    QCOMPARE(userBox->text(), QStringLiteral("Bob Roe"));
    QVERIFY(userBox->isListShown());
    QWidget *popup = userBox->completer()->popup();
    // A single Backspace empties the box after one typed letter, although it shows the whole
    // completed name. The next letter then counts as a first letter again and is raised.
    QTest::keyClick(popup, Qt::Key_Backspace);
    QVERIFY(userBox->text().isEmpty());
    QTest::keyClick(popup, Qt::Key_J);
    QCOMPARE(userBox->text(), QStringLiteral("Jo Ray"));
    QCOMPARE(form.BusersT.fieldByName(QStringLiteral("USERNAME"))->asString(),
             QStringLiteral("Jo Ray"));
    popup->hide();

    // Four whole rows under the title; columns of 30 and 8 characters.
    ui->SendGroup->setChecked(true);
    QCOMPARE(keyed(ui->GroupLook, u's'), QChar(u'S'));
    const struct {
        db::TwwDBLookupCombo *box;
        int rows;
        int characters;
    } boxes[] = {{userBox, 4, 30}, {ui->GroupLook, 2, 8}};
    for (const auto &expected : boxes) {
        // Group mode was switched on above and disables the user box, so each box is enabled here
        // before its list is opened.
        expected.box->setEnabled(true);
        expected.box->showPopup();
        auto *list = qobject_cast<QTreeView *>(expected.box->completer()->popup());
        QVERIFY(list != nullptr && list->isVisible());
        QCoreApplication::processEvents();
        // The visible height has to be an exact multiple of the row height, so that no row is cut
        // in half at the bottom. The user list stops at four rows, and the group list shrinks to
        // the two it has.
        QCOMPARE(list->viewport()->height(), expected.rows * list->sizeHintForRow(0));
        // The column is measured in average character widths, with up to 12 pixels allowed for
        // margins. With an average width of 6 pixels, 30 characters make 180, and anything from
        // 180 to 192 passes.
        const int width = expected.characters * list->fontMetrics().averageCharWidth();
        QVERIFY(list->header()->sectionSize(0) >= width);
        QVERIFY(list->header()->sectionSize(0) <= width + 12);
        list->hide();
    }
}

void MainFormTest::stamps_data()
{
    // A stamp is 9 characters long with its trailing blank, and the message holds at most 520.
    // "Call" gives 4 + 9 = 13; at 515 only 5 places are left, so "12/31/26 " is cut to "12/31"; at
    // 520 nothing is added.
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("date");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("count");
    QTest::newRow("date on an empty box")
        << QString() << true << QStringLiteral("12/31/26 ") << QStringLiteral("9");
    QTest::newRow("time on an empty box")
        << QString() << false << QStringLiteral("03:07 PM ") << QStringLiteral("9");
    QTest::newRow("appended with no blank before")
        << QStringLiteral("Call") << false << QStringLiteral("Call03:07 PM ")
        << QStringLiteral("13");
    QTest::newRow("cut at the limit")
        << QString(515, u'x') << true << QString(515, u'x') + QStringLiteral("12/31")
        << QStringLiteral("520");
    QTest::newRow("full box unchanged")
        << QString(520, u'x') << false << QString(520, u'x') << QStringLiteral("520");
}

void MainFormTest::stamps()
{
    QFETCH(QString, before);
    QFETCH(bool, date);
    MainFormFixture f;
    TMainForm &form = f.open();
    Ui::TMainForm *ui = form.ui();
    ui->message1->setPlainText(before);
    (date ? ui->BitBtn2 : ui->BitBtn3)->click();
    // QTEST fetches the expected value from the named column itself, which is why "after" and
    // "count" have no QFETCH above.
    QTEST(ui->message1->toPlainText(), "after");
    QTEST(ui->Numchars->text(), "count");
}

void MainFormTest::clearTextAndEscape()
{
    MainFormFixture f;
    TMainForm &form = f.open();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Ui::TMainForm *ui = form.ui();
    ui->message1->setFocus();
    QTest::keyClicks(ui->message1, QStringLiteral("Hello"));
    QCOMPARE(ui->Numchars->text(), QStringLiteral("5"));
    QTest::keyClick(ui->message1, Qt::Key_Return);
    QCOMPARE(ui->message1->toPlainText(), QStringLiteral("Hello")); // Enter breaks no line
    QTest::keyClick(ui->message1, Qt::Key_Escape);
    QVERIFY(ui->message1->toPlainText().isEmpty());
    // After clearing, the counter shows "0", whereas it is blank on a form just started, as
    // firstStartCreatesEveryTable checks. The two states are kept apart.
    QCOMPARE(ui->Numchars->text(), QStringLiteral("0"));

    // With the user box's list dropped down, Esc only closes the list.
    TW_CHECKED(f.addDirectory());
    ui->wwDBLookupCombo1->refreshList();
    ui->message1->setPlainText(QStringLiteral("Hello"));
    ui->wwDBLookupCombo1->setFocus();
    QTest::keyClick(ui->wwDBLookupCombo1->lineEdit(), Qt::Key_A);
    QTRY_VERIFY(ui->wwDBLookupCombo1->isListShown());
    // Keys go to the open list, as the platform routes them while a popup is up.
    QVERIFY(QApplication::activePopupWidget() != nullptr);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!ui->wwDBLookupCombo1->isListShown());
    QCOMPARE(ui->message1->toPlainText(), QStringLiteral("Hello"));
    // The second Esc goes to the user box, now without an open list, and still clears the message.
    // Esc therefore works from the whole window and not just from the message box.
    QTest::keyClick(ui->wwDBLookupCombo1->lineEdit(), Qt::Key_Escape);
    QVERIFY(ui->message1->toPlainText().isEmpty());
}

void MainFormTest::statusMemoKeepsTwentyTwoLines()
{
    MainFormFixture f;
    TMainForm &form = f.open();
    form.ui()->Sending->show();
    form.Show_Status(QStringLiteral("entry 1"));
    QVERIFY(form.ui()->Sending->isHidden());
    QCOMPARE(memoLines(form).first(), QStringLiteral(" 03:07:09 PM:  entry 1"));

    // Entry 1 is already in, so the loop brings the total to 22, yet just 21 entries are kept
    // because the last place stays blank. The newest is at index 0 and entry n at index 22 - n, so
    // index 20 holds entry 2 and entry 1 has dropped out.
    for (int n = 2; n <= 22; ++n)
        form.Show_Status(QStringLiteral("entry %1").arg(n));
    QStringList lines = memoLines(form);
    QCOMPARE(lines.size(), 22);
    QCOMPARE(lines.first(), QStringLiteral(" 03:07:09 PM:  entry 22"));
    QCOMPARE(lines.at(20), QStringLiteral(" 03:07:09 PM:  entry 2")); // entry 1 pushed out
    QVERIFY(lines.at(21).isEmpty());

    form.ui()->BitBtn6->click();
    // Clearing leaves 22 empty places and not an empty text, so the next entry finds the memo at
    // its usual height.
    QCOMPARE(memoLines(form), QStringList(22, QString()));
    form.Show_Status(QStringLiteral("after clearing"));
    QCOMPARE(memoLines(form).first(), QStringLiteral(" 03:07:09 PM:  after clearing"));
}

void MainFormTest::statusMemoShowsTheNewestEntryWithOnlyAVerticalBar()
{
    MainFormFixture f;
    TMainForm &form = f.open();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QPlainTextEdit *memo = form.ui()->StatusMemo;
    // The time stamp in front takes 15 characters, so each entry is 15 + 240 = 255 long. The 21 of
    // them fill the memo and force both scroll ranges above zero.
    for (int n = 1; n <= 21; ++n)
        form.Show_Status(QString(240, u'w'));
    QTRY_VERIFY(memo->verticalScrollBar()->maximum() > 0);
    // The memo is scrolled to its end first; otherwise a position of 0 after the next entry would
    // not show that Show_Status brings the view back to the top.
    memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());

    form.Show_Status(QStringLiteral("newest"));
    QCoreApplication::processEvents();
    QVERIFY(memo->isVisible());
    QCOMPARE(memo->verticalScrollBar()->value(), 0);
    QVERIFY(memo->verticalScrollBar()->isVisible());
    // White, with its scroll bar drawn like the message box's.
    QCOMPARE(memo->palette().color(QPalette::Base), QColor(Qt::white));
    // style() returns a pointer, so this asks for the very same style object as the message box
    // uses, not merely for one that looks alike.
    QCOMPARE(memo->verticalScrollBar()->style(), form.ui()->message1->verticalScrollBar()->style());
    QVERIFY(memo->verticalScrollBar()->styleSheet().isEmpty() && memo->styleSheet().isEmpty());
    QVERIFY(!form.ui()->BitBtn6->icon().isNull()); // the clear button has no caption
    // Arial is drawn with a font of its widths, as the memo was laid out for.
    if (!QFontDatabase::families().contains(QStringLiteral("Liberation Sans")))
        QSKIP("fonts-liberation is not installed (scripts/setup.sh installs it)");
    QCOMPARE(QFontInfo(memo->font()).family(), QStringLiteral("Liberation Sans"));
    // Lines of 255 characters do not wrap, and still no horizontal bar comes up.
    QVERIFY(memo->horizontalScrollBar()->maximum() > 0);
    QVERIFY(!memo->horizontalScrollBar()->isVisible());
}

void MainFormTest::statusMemoIsReadOnlyButCanBeCopiedFrom()
{
    MainFormFixture f;
    TMainForm &form = f.open();
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QPlainTextEdit *memo = form.ui()->StatusMemo;
    form.Show_Status(QStringLiteral("Timeout waiting for ID=."));

    // Tab passes it by; a click gives it the focus.
    form.ui()->message1->setFocus();
    for (int i = 0; i < 12; ++i) {
        // Each Tab goes to whichever widget has the focus at that moment, so the focus really
        // moves on through the window. focusWidget() gives null while no window of the program is
        // active, hence the wait for activation above.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(!memo->hasFocus());
    }
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    QVERIFY(memo->hasFocus());
    QTest::keyClicks(memo, QStringLiteral("typed"));
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(memoLines(form).first(), QStringLiteral(" 03:07:09 PM:  Timeout waiting for ID=."));
    QCOMPARE(memoLines(form).size(), 22);

    // The clipboard is emptied first so that text from elsewhere cannot satisfy the comparison.
    // Ctrl+Home and Shift+End then select the first entry alone, with its stamp.
    QApplication::clipboard()->clear();
    QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral(" 03:07:09 PM:  Timeout waiting for ID=."));
}

void MainFormTest::wordingQuotesCurrentRecords_data()
{
    // A group batch is handed in as "Tellwave:", the service, a colon and the outcome.
    // "Successful." gives the sent wording, a count of invalid IDs with its bad list gives
    // "Partially Sent", and the timeout gives "Not Sent". The group's name is not part of that
    // text, while the service is quoted from it: "Metro Paging" appears although the user's
    // service is "Metro".
    QTest::addColumn<QString>("handedIn");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("scheduledSent");
    QTest::newRow("success") << QStringLiteral("Successful.")
                             << QStringLiteral("Sent to Ann Lee: Meeting moved to 3 pm...") << true;
    // The text has to match "Successful." exactly. With one blank more it is shown as handed in,
    // without the user or the message, and a scheduled send is not marked as succeeded.
    QTest::newRow("success with a blank after")
        << QStringLiteral("Successful. ") << QStringLiteral("Successful. ") << false;
    QTest::newRow("group batch sent")
        << QStringLiteral("Tellwave:Metro Paging:Successful.")
        << QStringLiteral("Sent to Group SALES at Metro Paging:  Meeting moved to 3 pm...") << true;
    QTest::newRow("group batch partly sent")
        << QStringLiteral("Tellwave:Metro:02 Invalid Pager ID's - Bad List: 01 02 .")
        << QStringLiteral("Partially Sent to Group SALES: at Metro: Status: 02 Invalid Pager ID's "
                          "- Bad List: 01 02 .")
        << false;
    QTest::newRow("group batch not sent")
        << QStringLiteral("Tellwave:Metro Paging:Timeout waiting for ID=.")
        << QStringLiteral(
               "Not Sent to Group SALES: at Metro Paging: Status: Timeout waiting for ID=.")
        << false;
}

void MainFormTest::wordingQuotesCurrentRecords()
{
    QFETCH(QString, handedIn);
    MainFormFixture f;
    TMainForm &form = f.open();
    TW_CHECKED(f.addDirectory());
    TW_CHECKED(f.chooseUser(QStringLiteral("Ann Lee")));
    form.ui()->message1->setPlainText(QStringLiteral("Meeting moved to 3 pm"));
    // Stands for a scheduled send in progress. The succeeded flag may be raised only by the two
    // fully successful rows; a partly sent batch leaves it down.
    form.flags.scheduledSendActive = true;

    form.Show_Status(handedIn);
    QFETCH(QString, entry);
    QCOMPARE(memoLines(form).first(), QStringLiteral(" 03:07:09 PM:  ") + entry);
    QTEST(form.flags.scheduledSendSucceeded, "scheduledSent");
}

void MainFormTest::successQuotesTheFirstLineAsShown()
{
    MainFormFixture f;
    TMainForm &form = f.open();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TW_CHECKED(f.addDirectory());
    TW_CHECKED(f.chooseUser(QStringLiteral("Ann Lee")));
    const QString message =
        QStringLiteral("Meet me at the loading dock behind building seven at half past four");
    form.ui()->message1->setPlainText(message);
    // Wrapping depends on the laid-out width, so the form is shown before the lines are read. The
    // join below shows that the split loses nothing, not even the blanks at the breaks.
    const QStringList shown = form.ui()->message1->displayLines();
    QVERIFY2(shown.size() > 1, "the message should wrap in the box");
    QCOMPARE(shown.join(QString()), message);

    form.Show_Status(QStringLiteral("Successful."));
    // The quote is the first displayed line, cut at 55 characters. The message has 67, so if a
    // wide box held at least 55 of them on that line, the quote would end in "at ha...".
    QCOMPARE(memoLines(form).first(), QStringLiteral(" 03:07:09 PM:  Sent to Ann Lee: ") +
                                          shown.first().left(55) + QStringLiteral("..."));
}

void MainFormTest::windowsOpenOnFirstUseAndAreKept()
{
    MainFormFixture f;
    TMainForm &form = f.open();
    Ui::TMainForm *ui = form.ui();
    // In each row either the action or the button is set and the other is null, and the open
    // lambda below chooses by that. A new window needs one row here with the class name that
    // createdWindow() looks up.
    const struct {
        QAction *action;
        QPushButton *button;
        const char *className;
    } openers[] = {
        {ui->Usuarios1, nullptr, "TUsersForm"}, {ui->CompaiasBeepers1, nullptr, "TPagerCompForm"},
        {ui->MsgLog1, nullptr, "TMsgLogF"},     {ui->Groups1, nullptr, "TGroupsF"},
        {ui->QuickMsg1, nullptr, "TQuickMsgF"}, {nullptr, ui->SpeedButton3, "TQuickMsgDialog"},
        {nullptr, ui->BitBtn5, "TSchedule"},    {ui->About1, nullptr, "TAboutBox"},
    };
    for (const auto &opener : openers) {
        const QString name = QLatin1String(opener.className);
        QVERIFY2(form.createdWindow(name) == nullptr, opener.className);
        const auto open = [&] {
            opener.action ? opener.action->trigger() : opener.button->click();
        };
        open();
        QWidget *first = form.createdWindow(name);
        QVERIFY2(first != nullptr && first->isVisible(), opener.className);
        QVERIFY(!first->isModal());
        // Closing must only hide the window. The second opening has to give the same pointer, so a
        // window that deleted itself on closing would fail here.
        first->close();
        open();
        QCOMPARE(form.createdWindow(name), first);
        QVERIFY(first->isVisible());
    }
    QCOMPARE(form.createdWindow(QStringLiteral("TAboutBox"))->windowTitle(),
             QStringLiteral("About Tellwave"));
}

void MainFormTest::systemMenuAndHelp()
{
    MainFormFixture f;
    TMainForm &form = f.open();
    TW_CHECKED(
        f.addUser(QStringLiteral("Ann Lee"), QStringLiteral("Metro"), QStringLiteral("1001")));
    TW_CHECKED(
        f.addUser(QStringLiteral("Bob Roe"), QStringLiteral("Metro"), QStringLiteral("2002")));
    // Bob Roe was added last and is the current record, so he is the one marked as deleted. Ann
    // Lee stays as record 1, which is rewritten in the file below.
    QVERIFY(form.BusersT.deleteRecord());
    Ui::TMainForm *ui = form.ui();

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // A user renamed behind the index's back, in the table file alone: its tag still holds the
    // old name.
    form.BusersT.close();
    {
        QFile file(QStringLiteral("busers.dbf"));
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray header = file.read(12);
        // Bytes 8 and 9 of a dBASE header hold the header length, low byte first: A1 00 means 161,
        // so record 1 has its deletion flag at offset 161 and its first field at 162. The quint8
        // casts keep a byte above 7F from turning negative where char is signed.
        const int headerLength = quint8(header[8]) | quint8(header[9]) << 8;
        QVERIFY(file.seek(headerLength + 1)); // record 1, after its deletion flag
        // The name is padded to 30 characters so that the blanks cover what is left of the longer
        // old name. The block then closes the file before the table is opened again.
        QVERIFY(file.write(QByteArray("Cy Dee").leftJustified(30, ' ')) == 30);
    }
    QVERIFY(form.BusersT.open());
    // The seek has to miss here. It shows that reopening the table does not rebuild the tag, so a
    // hit later can only come from Re-Index.
    QCOMPARE(form.BusersApollo.seek(QStringLiteral("Cy Dee")), 0);

    // The configuration window, once active, holds the modem models table: Re-Index processes
    // the five tables before it and names it.
    ui->Setup1->trigger();
    QVERIFY(!f.systemForm().isModal());
    QVERIFY(QTest::qWaitForWindowActive(&f.systemForm()));
    QTRY_VERIFY(f.systemForm().ModemLookT.isActive());
    ui->ReIndex1->trigger();
    QCOMPARE(f.boxes.shown().size(), 1);
    QCOMPARE(f.boxes.lastText(),
             QStringLiteral("Could not open MODEMS file in EXCLUSIVE mode to RE-INDEX. Try again "
                            "when only you are using the program."));
    // The users table was processed: the deleted record is gone, the tag rebuilt.
    QCOMPARE(form.BusersApollo.seek(QStringLiteral("Cy Dee")), 1);
    ui->wwDBLookupCombo1->refreshList();
    // Of the two users only the renamed one is left in the list.
    QCOMPARE(ui->wwDBLookupCombo1->count(), 1);

    // Closed by the operator, it lets the table go.
    f.systemForm().findChild<QAction *>(QStringLiteral("Exit1"))->trigger();
    QVERIFY(!f.systemForm().isVisible());
    f.boxes.clear();
    ui->ReIndex1->trigger();
    QVERIFY2(f.boxes.shown().isEmpty(), qPrintable(f.boxes.lastText()));
    // Re-Index has closed and reopened the tables for its exclusive work, so every one of them
    // must be active again afterwards.
    for (const db::TwwTable *table : {&form.BusersT, &form.PagerCompT, &form.GroupsT, &form.MsgLogT,
                                      &form.SchedMsgT, &form.ModemsT, &form.QuickMsgT})
        QVERIFY2(table->isActive(), qPrintable(table->tableName()));

    ui->Help2->trigger();
    QVERIFY2(f.help.window() != nullptr, qPrintable(f.help.errorString()));
    QVERIFY(f.help.window()->isVisible());
}

void MainFormTest::endOfRunWritesNoUnsavedConfiguration()
{
    MainFormFixture f;
    MainFormFixture::setProfile(tellwave::config::Key::OutsideLine, QStringLiteral("8"));
    TMainForm &form = f.open();
    form.show();
    form.ui()->Setup1->trigger();
    TSystemForm &setup = f.systemForm();
    QVERIFY(QTest::qWaitForWindowExposed(&setup));
    auto *outsideLine = setup.findChild<QLineEdit *>(QStringLiteral("outsideline"));
    QVERIFY(outsideLine != nullptr);
    // The field is changed but not saved, so the profile still holds "8" while the window shows
    // "9". Ending the run must drop the edit along with the window.
    outsideLine->setText(QStringLiteral("9"));

    // The operator ends the program from the main window while the configuration is open.
    QTimer::singleShot(0, &form, [&form] { form.ui()->BitBtn1->click(); });
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); }); // a guard, not a pace
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!setup.isVisible());
    QCOMPARE(tellwave::config::readProfileKey(tellwave::config::Key::OutsideLine),
             QStringLiteral("8"));
}

void MainFormTest::altKeys_data()
{
    // effect: "text:" and the message afterwards, "window:" and the window opened, or a state.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("effect");
    QTest::newRow("Alt+D Date") << int(Qt::Key_D) << QStringLiteral("text:Hi 12/31/26 ");
    QTest::newRow("Alt+T Time of Day") << int(Qt::Key_T) << QStringLiteral("text:Hi 03:07 PM ");
    QTest::newRow("Alt+R Clear Text") << int(Qt::Key_R) << QStringLiteral("text:");
    QTest::newRow("Alt+G Select By Group") << int(Qt::Key_G) << QStringLiteral("group mode");
    QTest::newRow("Alt+L Message Log") << int(Qt::Key_L) << QStringLiteral("message log");
    QTest::newRow("Alt+E to the message") << int(Qt::Key_E) << QStringLiteral("message focus");
    QTest::newRow("Alt+N to the user box") << int(Qt::Key_N) << QStringLiteral("user box focus");
    QTest::newRow("Alt+U Users") << int(Qt::Key_U) << QStringLiteral("window:TUsersForm");
    QTest::newRow("Alt+M MsgLog") << int(Qt::Key_M) << QStringLiteral("window:TMsgLogF");
    QTest::newRow("Alt+C Services") << int(Qt::Key_C) << QStringLiteral("window:TPagerCompForm");
    QTest::newRow("Alt+P Groups") << int(Qt::Key_P) << QStringLiteral("window:TGroupsF");
    QTest::newRow("Alt+Q QuickMsg") << int(Qt::Key_Q) << QStringLiteral("window:TQuickMsgF");
    QTest::newRow("Alt+A Send Later") << int(Qt::Key_A) << QStringLiteral("window:TSchedule");
    QTest::newRow("Alt+S Send Mesg")
        << int(Qt::Key_S) << QStringLiteral("notice:Select User first.");
    QTest::newRow("Alt+X Exit") << int(Qt::Key_X) << QStringLiteral("closed");
}

void MainFormTest::altKeys()
{
    QFETCH(int, key);
    QFETCH(QString, effect);
    MainFormFixture f;
    TMainForm &form = f.open();
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    Ui::TMainForm *ui = form.ui();
    ui->message1->setPlainText(QStringLiteral("Hi "));
    // The focus starts on a button that is neither the message box nor the user box, so the two
    // focus rows can pass only if their key moved it.
    ui->SpeedButton3->setFocus();
    QTest::keyClick(&form, Qt::Key(key), Qt::AltModifier);

    // A button's key presses it the way a click animates, a moment later.
    if (effect.startsWith(QStringLiteral("text:")))
        QTRY_COMPARE(ui->message1->toPlainText(), effect.mid(5));
    else if (effect.startsWith(QStringLiteral("window:")))
        QTRY_VERIFY(form.createdWindow(effect.mid(7)) != nullptr);
    else if (effect.startsWith(QStringLiteral("notice:")))
        QTRY_COMPARE(f.boxes.lastText(), effect.mid(7));
    else if (effect == QStringLiteral("group mode"))
        QTRY_VERIFY(ui->SendGroup->isChecked());
    else if (effect == QStringLiteral("message log"))
        QTRY_VERIFY(ui->messagelog->isChecked());
    else if (effect == QStringLiteral("message focus"))
        QTRY_COMPARE(QApplication::focusWidget(), ui->message1);
    else if (effect == QStringLiteral("user box focus"))
        QTRY_VERIFY(ui->wwDBLookupCombo1->hasFocus());
    else
        QTRY_VERIFY(!form.isVisible());
}

void MainFormTest::clockTicksOnceStarted()
{
    // The long time format of a 12-hour locale, without its time zone.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    MainFormFixture f;
    TMainForm &form = f.open();
    // Start-up leaves the timer stopped, so the test starts it and waits up to three seconds for a
    // tick. The hour has no leading zero here, unlike the 03:07:09 of the status entries.
    form.Timer1()->start();
    QTRY_COMPARE_WITH_TIMEOUT(form.ui()->TimeofDay->text(), QStringLiteral("3:07:09 PM"), 3000);
    QLocale::setDefault(QLocale::c());
}

// Creates the QApplication that widgets, focus and clipboard need and runs the slots. The moc
// include has to follow the class, because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_MAIN(MainFormTest)
#include "MainFormTest.moc"
