// The message log window over real tables: newest record on every activation, key navigation,
// deletion, Use Msg, the parameters window, and ReSend through the main window's send routine
// with the real paging library against the simulated modem and paging terminal.

#include "app/forms/MsgLogF.h"

#include "LineSimulator.h"
#include "MainFormFixture.h"
#include "app/data/GroupMembers.h"
#include "app/forms/FormChrome.h"
#include "app/forms/PrintLogFilter.h"
#include "platform/db/TDBNavigator.h"
#include "platform/db/TField.h"
#include "platform/db/TwwDBGrid.h"
#include "platform/xbase/Table.h"
#include "ui_MainForm.h"
#include "ui_MsgLogF.h"

#include <QTimer>
#include <QtTest>

using namespace twsim;
using tellwave::data::test::appendRecord;

namespace
{

// Each word carries the offset at which it starts: "word000 ", "word008 ", "word016 ", so a lost
// or moved piece shows up in a comparison. For 700 characters the loop stops at 88 words, 704
// characters, and the cut leaves "word" at the end, with no trailing space that trimming could
// remove.
QString longMessage(int length)
{
    QString text;
    while (text.size() < length)
        text += QStringLiteral("word%1 ").arg(text.size(), 3, 10, QLatin1Char('0'));
    return text.left(length);
}

// Dates are written year first, so their text order is also their time order. The time is the same
// in each record, so two records with one date tie on both fields.
bool logMessage(const char *date, const char *user, const QString &message)
{
    // The bytes need a name of their own: the field list takes a bare pointer into them, which
    // must stay valid until appendRecord returns.
    const QByteArray text = message.toLatin1();
    return appendRecord(
        "msglog1.dbf",
        {{"DDATE", date}, {"DTIME", "10:15:00 AM"}, {"USERNAME", user}, {"MSG", text.constData()}});
}

// Opens the table afresh in shared mode, as the program may hold it open at the same time. A
// failed open gives -1, which no expected count equals, so the comparison fails instead of passing
// by chance.
int logRecordCount()
{
    auto table = xbase::Table::open("msglog1.dbf", xbase::ShareMode::Shared);
    return table ? int((*table)->recordCount()) : -1;
}

// Character fields are padded to their full width in the table, so the value is trimmed before a
// test compares it.
QString current(db::TwwTable &table, const char *field)
{
    return table.fieldByName(QLatin1String(field))->asString().trimmed();
}

// An empty memo still gives a list of one empty line, so first() is valid on the result.
QStringList memoLines(TMainForm &form)
{
    return form.ui()->StatusMemo->toPlainText().split(QLatin1Char('\n'));
}

// The program started over a simulated line on COM1: service Metro (terminal 555, password ABC),
// user Ann Lee there with pager id 12-3, group SALES; the log holds a message to each of them and
// one to a name that is not a user.
struct LogSetup {
    // The constructor writes no log records; each test adds its own before it opens the log
    // window. The port variable and the profile values are set before f.open(), so the main window
    // starts with them in place.
    explicit LogSetup(const Scenario &scenario = Scenario{}) : sim(scenario)
    {
        using namespace tellwave::config;
        qputenv("TELLWAVE_COM1", QByteArray::fromStdString(sim.slavePath()));
        MainFormFixture::setProfile(Key::ComPort, QStringLiteral("COM1"));
        MainFormFixture::setProfile(Key::DeliveryRetries, QStringLiteral("1"));
        f.open();
        f.addService(QStringLiteral("Metro"), QStringLiteral("555"), QStringLiteral("2400"), 80,
                     QStringLiteral("ABC"));
        f.addService(QStringLiteral("Zeta"), QStringLiteral("777"), QStringLiteral("2400"), 80,
                     QString());
        f.addUser(QStringLiteral("Ann Lee"), QStringLiteral("Metro"), QStringLiteral("12-3"));
        // The group is given just a name here. A test that sends to it writes its members first.
        f.addGroup(QStringLiteral("SALES"));
    }
    TMainForm &form() { return f.form(); }
    // The qualified name is needed because the fixture's own open(), which starts the main window,
    // hides the template of the same name in its base.
    TMsgLogF *openLog() { return f.WindowFixture::open<TMsgLogF>("TMsgLogF"); }
    // Stops the simulator before taking the record, so the calls and blocks returned are final.
    // The tests call it straight after the ReSend click, without running the event loop in
    // between.
    SimRecord finish()
    {
        sim.Stop();
        return sim.record();
    }

    // Declared before the fixture, so it is destroyed after it: the simulated line outlasts the
    // windows that use it.
    LineSimulator sim;
    MainFormFixture f;
};

} // namespace

// Each test builds its own LogSetup as a local, so tables, windows and the simulated line start
// anew. The port variable belongs to the whole process, and each setup overwrites it with its own
// path.
class MsgLogFTest : public QObject
{
    Q_OBJECT
private slots:
    void opensOnTheNewestRecordEveryTime();
    void emptyLog();
    void keysMoveTheLog();
    void altDAsksFirst_data();
    void altDAsksFirst();
    void useMsgBringsALongMessageWhole();
    void printShowsTheParametersWindowModally();
    void resendUserFromGroupMode();
    void resendGroupFromUserMode();
    void resendUserFromUserModeShowsTheUser();
    void resendToSomeoneMissing_data();
    void resendToSomeoneMissing();
    void resendWhileASendRuns();
};

void MsgLogFTest::opensOnTheNewestRecordEveryTime()
{
    // The newest record is written second of three, so neither the first nor the last place in the
    // file would give the right answer.
    LogSetup s;
    QVERIFY(logMessage("26/12/29", "Ann Lee", QStringLiteral("Oldest")));
    QVERIFY(logMessage("26/12/31", "Ann Lee", QStringLiteral("Newest")));
    QVERIFY(logMessage("26/12/30", "Ann Lee", QStringLiteral("Middle")));
    TMsgLogF *log = s.openLog();
    QVERIFY(log);
    QCOMPARE(log->windowTitle(), QStringLiteral("Message Log"));
    QCOMPARE(current(log->MsgLogT, "MSG"), QStringLiteral("Newest"));
    QCOMPARE(log->ui()->DBMemo1->toPlainText(), QStringLiteral("Newest"));
    QVERIFY(log->ui()->DBMemo1->isReadOnly());
    // The grid runs from oldest to newest: the 29th, 30th and 31st are rows 0, 1 and 2, so the
    // newest is the bottom row.
    QCOMPARE(log->wwDBGrid1()->currentIndex().row(), 2);
    QCOMPARE(log->wwDBGrid1()->model()->data(log->wwDBGrid1()->model()->index(0, 3)).toString(),
             QStringLiteral("Oldest"));

    // A record logged while the window waits in the background is the newest on return.
    QVERIFY(log->MsgLogT.first());
    // Same date and time as "Newest", so the later record has to win the tie. The log was moved to
    // its first record just before, so staying put would not pass either.
    QVERIFY(logMessage("26/12/31", "Ann Lee", QStringLiteral("Later today")));
    ShowFormWindow(s.form());
    // Activation arrives through the event loop. The log window must really have lost it before it
    // is opened again, or there would be no new activation to test.
    QTRY_VERIFY(s.form().isActiveWindow());
    QVERIFY(s.f.WindowFixture::open<TMsgLogF>("TMsgLogF") == log);
    QTRY_COMPARE(current(log->MsgLogT, "MSG"), QStringLiteral("Later today"));

    // A closed window closes its data set; opening it again reads the log anew.
    log->close();
    QVERIFY(!log->MsgLogT.isActive());
    QVERIFY(s.openLog() == log);
    QVERIFY(log->MsgLogT.isActive());
    QVERIFY(s.f.boxes.shown().isEmpty());
}

void MsgLogFTest::emptyLog()
{
    LogSetup s;
    // Text is put in first so that the test can see it go: using a message when there is no record
    // replaces it with an empty one.
    s.form().ui()->message1->setPlainText(QStringLiteral("typed"));
    TMsgLogF *log = s.openLog();
    QVERIFY(log);
    QCOMPARE(log->wwDBGrid1()->model()->rowCount(), 0);
    log->ui()->BitBtn1->click();
    QCOMPARE(s.form().ui()->message1->toPlainText(), QString());
    QVERIFY(!log->isVisible());
}

void MsgLogFTest::keysMoveTheLog()
{
    LogSetup s;
    for (const char *date : {"26/12/27", "26/12/28", "26/12/29", "26/12/30"})
        QVERIFY(logMessage(date, "Ann Lee", QLatin1String(date)));
    TMsgLogF *log = s.openLog();
    QVERIFY(log);
    // The keys go to the message text, where Home, End and the arrows would otherwise move within
    // the text instead of through the log.
    QWidget *memo = log->ui()->DBMemo1;
    // The steps build on each other. From the newest record, the 30th, Home goes to the 27th, Down
    // to the 28th, End to the 30th and Up to the 29th; the letter A then leaves it there.
    const struct {
        Qt::Key key;
        const char *date;
    } steps[] = {{Qt::Key_Home, "26/12/27"},
                 {Qt::Key_Down, "26/12/28"},
                 {Qt::Key_End, "26/12/30"},
                 {Qt::Key_Up, "26/12/29"},
                 {Qt::Key_A, "26/12/29"}};
    for (const auto &step : steps) {
        QTest::keyClick(memo, step.key);
        QCOMPARE(current(log->MsgLogT, "DDATE"), QLatin1String(step.date));
    }
    // In the grid, which moves on Up and Down itself, one press moves one record.
    log->wwDBGrid1()->setFocus();
    // The log stands on the 29th here. If both the grid and the window acted on the key, it would
    // land on the 27th instead of the 28th.
    QTest::keyClick(log->wwDBGrid1(), Qt::Key_Up);
    QCOMPARE(current(log->MsgLogT, "DDATE"), QStringLiteral("26/12/28"));
    QVERIFY(log->MsgLogT.state() == db::DataSetState::Browse); // no key starts editing
}

void MsgLogFTest::altDAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes deletes") << true;
    QTest::newRow("Cancel keeps") << false;
}

void MsgLogFTest::altDAsksFirst()
{
    QFETCH(bool, yes);
    LogSetup s;
    QVERIFY(logMessage("26/12/30", "Ann Lee", QStringLiteral("Keep")));
    QVERIFY(logMessage("26/12/31", "Ann Lee", QStringLiteral("Delete me")));
    TMsgLogF *log = s.openLog();
    QVERIFY(log);
    // The answer is queued before the key press, because the question is asked and answered while
    // the key is being handled.
    s.f.boxes.queueAnswer(yes ? db::BoxButton::Yes : db::BoxButton::Cancel);
    QTest::keyClick(log, Qt::Key_D, Qt::AltModifier);
    QCOMPARE(s.f.boxes.lastText(), QStringLiteral("Delete Record?"));
    QCOMPARE(s.f.boxes.shown().last().caption, QStringLiteral("Confirm"));
    // After Yes the remaining older record becomes the current one; after Cancel the log stays on
    // the newest.
    QCOMPARE(log->wwDBGrid1()->model()->rowCount(), yes ? 1 : 2);
    QCOMPARE(current(log->MsgLogT, "MSG"),
             yes ? QStringLiteral("Keep") : QStringLiteral("Delete me"));
    // The navigator's own Delete asks its own question.
    s.f.boxes.queueAnswer(db::BoxButton::Cancel);
    log->DBNavigator2()->click(db::TDBNavigator::Delete);
    // One box from Alt+D and one from the navigator. A third would mean that the navigator's
    // button also ran the Alt+D question.
    QCOMPARE(s.f.boxes.shown().size(), 2);
    QCOMPARE(log->wwDBGrid1()->model()->rowCount(), yes ? 1 : 2);
}

void MsgLogFTest::useMsgBringsALongMessageWhole()
{
    LogSetup s;
    const QString message = longMessage(700);
    QVERIFY(logMessage("26/12/31", "Ann Lee", message));
    TMsgLogF *log = s.openLog();
    QVERIFY(log);
    QCOMPARE(log->ui()->DBMemo1->toPlainText().size(), 700);
    QTest::keyClick(log, Qt::Key_M, Qt::AltModifier);
    // A button's key presses it the way a click animates, a moment later.
    QTRY_VERIFY(!log->isVisible());
    QCOMPARE(s.form().ui()->message1->toPlainText(), message);
    // The message box has a limit of 520, yet the 700 characters above arrived uncut: the limit
    // does not shorten a message brought from the log.
    QCOMPARE(s.form().ui()->message1->maxLength(), 520);
    QVERIFY(!log->isVisible());
}

void MsgLogFTest::printShowsTheParametersWindowModally()
{
    LogSetup s;
    TMsgLogF *log = s.openLog();
    QVERIFY(log);
    QWidget *modal = nullptr;
    // The timer is set before the call because Print2Click does not return while its modal window
    // is open. The timer fires inside that window's event loop, notes the window and closes it. If
    // no modal window is up by then, the pointer stays null and the check below fails.
    QTimer::singleShot(100, this, [&] {
        modal = QApplication::activeModalWidget();
        if (modal != nullptr)
            modal->close();
    });
    log->Print2Click();
    QVERIFY(modal != nullptr);
    QCOMPARE(modal, s.f.windows.window(QStringLiteral("TPrintLogFilter")));
    QCOMPARE(modal->windowTitle(), QStringLiteral("Print Log Report Parameters"));
}

void MsgLogFTest::resendUserFromGroupMode()
{
    LogSetup s;
    QVERIFY(logMessage("26/12/30", "Ann Lee", QStringLiteral("Resend to Ann")));
    QVERIFY(logMessage("26/12/31", "G:SALES", QStringLiteral("To the group")));
    TMainForm &form = s.form();
    // Group mode and the Message Log box are both set against what ReSend needs for a user, so the
    // checks at the end show that it puts them back.
    form.ui()->SendGroup->setChecked(true);
    form.ui()->messagelog->setChecked(true);
    TMsgLogF *log = s.openLog();
    QVERIFY(log);
    // The window opens on the group's record, the newer one; the message to the user is the first.
    QVERIFY(log->MsgLogT.first());
    log->ui()->BitBtn3->click();
    const SimRecord record = s.finish();

    QCOMPARE(record.calls, 1);
    // The logon is escape, PG1, the service's password and a carriage return. The hex escape ends
    // at P, which is not a hex digit.
    QCOMPARE(record.logons, std::vector<std::string>{"\x1bPG1ABC\r"});
    QVERIFY(!record.blocks.empty());
    // The pager id is stored as 12-3 and goes out without its hyphen.
    QCOMPARE(record.blocks.front().pagerId, std::string("123"));
    QCOMPARE(record.blocks.front().text, std::string("Resend to Ann"));
    QVERIFY2(memoLines(form).first().contains(QStringLiteral("Sent to Ann Lee")),
             qPrintable(memoLines(form).first()));
    // The Message Log box was ticked, yet the resent message adds no second record.
    QCOMPARE(logRecordCount(), 2);
    // Back in group mode with both boxes empty; the Message Log box as it was.
    QVERIFY(form.ui()->SendGroup->isChecked());
    QCOMPARE(form.ui()->wwDBLookupCombo1->text(), QString());
    QCOMPARE(form.ui()->GroupLook->text(), QString());
    QVERIFY(form.ui()->messagelog->isChecked());
    QVERIFY(!log->isVisible());
    QVERIFY(!form.flags.sendBusy);
}

void MsgLogFTest::resendGroupFromUserMode()
{
    LogSetup s;
    QVERIFY(logMessage("26/12/31", "G:SALES", QStringLiteral("To the group")));
    // An empty result from WriteGroupMembers means success.
    QVERIFY(tellwave::data::WriteGroupMembers(QStringLiteral("SALES"), {QStringLiteral("Ann Lee")})
                .isEmpty());
    TMainForm &form = s.form();
    TMsgLogF *log = s.openLog();
    QVERIFY(log);
    log->ui()->BitBtn3->click();
    const SimRecord record = s.finish();

    // The group's one member gets the message, sent as a group message.
    QCOMPARE(record.calls, 1);
    QVERIFY(!record.blocks.empty());
    QCOMPARE(record.blocks.front().pagerId, std::string("123"));
    QCOMPARE(record.blocks.front().text, std::string("To the group"));
    QVERIFY2(memoLines(form).first().contains(QStringLiteral("SALES")),
             qPrintable(memoLines(form).first()));
    // The group table stays on the group that was sent to, although the group box is emptied
    // below.
    QCOMPARE(current(form.GroupsT, "GROUP"), QStringLiteral("SALES"));
    QCOMPARE(form.ui()->message1->toPlainText(), QStringLiteral("To the group"));
    QCOMPARE(logRecordCount(), 1);
    QVERIFY(!form.ui()->SendGroup->isChecked());
    QCOMPARE(form.ui()->wwDBLookupCombo1->text(), QString());
    QCOMPARE(form.ui()->GroupLook->text(), QString());
    QVERIFY(!form.ui()->messagelog->isChecked());
    QVERIFY(!log->isVisible());
}

void MsgLogFTest::resendUserFromUserModeShowsTheUser()
{
    LogSetup s;
    QVERIFY(logMessage("26/12/31", "Ann Lee", QStringLiteral("Again")));
    TMainForm &form = s.form();
    TMsgLogF *log = s.openLog();
    QVERIFY(log);
    log->ui()->BitBtn3->click();
    QCOMPARE(s.finish().calls, 1);
    // When the window was in user mode already, the user stays on show after the send; coming from
    // group mode, the box is left empty.
    QCOMPARE(form.ui()->wwDBLookupCombo1->text(), QStringLiteral("Ann Lee"));
    QCOMPARE(form.ui()->pager_id2->text().trimmed(), QStringLiteral("12-3"));
    QCOMPARE(form.ui()->pagercompL->text().trimmed(), QStringLiteral("Metro"));
    QVERIFY(!form.ui()->pager_id2->isHidden());
}

void MsgLogFTest::resendToSomeoneMissing_data()
{
    // A user and a group are each tried by an unknown name and by the beginning of a real one, and
    // for both kinds the two modes are covered.
    QTest::addColumn<QString>("logged");
    QTest::addColumn<bool>("groupMode");
    QTest::newRow("not a user") << "Bob King" << true;
    // A name that only begins a user's name is not that user.
    QTest::newRow("the beginning of a user's name") << "Ann" << false;
    QTest::newRow("not a group") << "G:NOBODY" << false;
    QTest::newRow("the beginning of a group's name") << "G:SAL" << true;
}

void MsgLogFTest::resendToSomeoneMissing()
{
    QFETCH(QString, logged);
    QFETCH(bool, groupMode);
    LogSetup s;
    QVERIFY(logMessage("26/12/31", logged.toLatin1().constData(), QStringLiteral("Lost")));
    TMainForm &form = s.form();
    form.ui()->SendGroup->setChecked(groupMode);
    // Kept so that the test can show that nothing at all was reported, neither in the status memo
    // nor in a box.
    const QString memoBefore = form.ui()->StatusMemo->toPlainText();
    TMsgLogF *log = s.openLog();
    QVERIFY(log);
    log->ui()->BitBtn3->click();
    QCOMPARE(s.finish().calls, 0);
    QCOMPARE(form.ui()->StatusMemo->toPlainText(), memoBefore);
    QVERIFY(s.f.boxes.shown().isEmpty());
    QCOMPARE(form.ui()->SendGroup->isChecked(), groupMode);
    // The message is brought over before the name fails to match, so it is in the main window
    // although no call was made. The log window stays open, unlike after a send that was tried.
    QCOMPARE(form.ui()->message1->toPlainText(), QStringLiteral("Lost"));
    QVERIFY(log->isVisible());
}

// The send routine refuses to start, but the message still reaches the main window, the boxes
// are put back and the log window closes.
void MsgLogFTest::resendWhileASendRuns()
{
    LogSetup s;
    QVERIFY(logMessage("26/12/31", "Ann Lee", QStringLiteral("Not now")));
    TMainForm &form = s.form();
    form.ui()->messagelog->setChecked(true);
    TMsgLogF *log = s.openLog();
    QVERIFY(log);
    // No send is really running; the flag alone makes the routine refuse. It is cleared straight
    // after the click, because a failing check returns from the test at once and would leave it
    // set while the windows are torn down.
    form.flags.sendBusy = true;
    log->ui()->BitBtn3->click();
    form.flags.sendBusy = false;
    QCOMPARE(s.finish().calls, 0);
    QCOMPARE(form.ui()->message1->toPlainText(), QStringLiteral("Not now"));
    QVERIFY(form.ui()->messagelog->isChecked());
    QCOMPARE(logRecordCount(), 1);
    QVERIFY(!log->isVisible());
}

// Runs the private slots in the order of their declaration. The class is declared in this source
// file, so its moc output has to be included here as well.
QTEST_MAIN(MsgLogFTest)
#include "MsgLogFTest.moc"
