// The Send Later window, the scheduled messages window and the scheduler's tick, through the real
// windows, with the clock pinned by the test and sends going through the real library to the
// simulated modem and paging terminal on COM1.

#include "LineSimulator.h"
#include "MainFormFixture.h"
#include "app/config/ProfileAccess.h"
#include "app/forms/SchedMsgForm.h"
#include "app/forms/Schedule.h"
#include "app/forms/ScheduledSend.h"
#include "platform/db/TDBNavigator.h"
#include "ui_MainForm.h"
#include "ui_SchedMsgForm.h"
#include "ui_Schedule.h"

#include <QtTest>

using namespace twsim;
namespace Key = tellwave::config::Key;

namespace
{

// Reads the record the table stands on, so the caller has to place it first.
QString field(db::TwwTable &table, const char *name)
{
    return table.fieldByName(QLatin1String(name))->asString();
}

// The program with the simulator on COM1, the service Metro and the users Ann Lee and Bob Ray,
// the group SALES, and the message log switched on.
struct Rig {
    explicit Rig(const Scenario &scenario = Scenario{}) : sim(scenario)
    {
        // Points COM1 at the simulator's end of the line. This and the profile values are set
        // before open(), so the program starts with them in place.
        qputenv("TELLWAVE_COM1", QByteArray::fromStdString(sim.slavePath()));
        MainFormFixture::setProfile(Key::ComPort, QStringLiteral("COM1"));
        MainFormFixture::setProfile(Key::DeliveryRetries, QStringLiteral("1"));
        f.open();
        f.addDirectory();
        f.addUser(QStringLiteral("Bob Ray"), QStringLiteral("Metro"), QStringLiteral("2002"));
        // Switched on so that a test can tell "scheduled sends are not logged" from "nothing is
        // logged".
        f.form().ui()->messagelog->setChecked(true);
    }
    TMainForm &form() { return f.form(); }
    Ui::TMainForm &mainUi() { return *f.form().ui(); }
    // The qualified name reaches the open template of the base fixture, not the plain open() that
    // the constructor calls.
    TSchedule *sendLater() { return f.WindowFixture::open<TSchedule>("TSchedule"); }
    // Only sets the clock; nothing is checked until tick() is called. The default day is the
    // "today" that the dates in the tests are built around.
    void at(int hour, int minute, int second, QDate day = QDate(2026, 12, 31))
    {
        f.clockTime = QDateTime(day, QTime(hour, minute, second));
    }
    // One check by the scheduler, made directly instead of by a timer, so each test decides the
    // exact second at which it happens.
    void tick() { SchedulerTick(form(), f.context(), QStringLiteral("clock")); }
    // Writes straight to the table and past the Send Later window, which lets tests store past
    // dates and unreadable ones. A QVERIFY that fails here marks the test as failed but returns
    // only from this function, so the test itself runs on.
    void schedule(const QString &ddate, const QString &dtime, const QString &user,
                  const QString &message)
    {
        db::TwwTable &sched = form().SchedMsgT;
        QVERIFY(sched.append());
        QVERIFY(sched.fieldByName(QStringLiteral("DDATE"))->setAsString(ddate));
        QVERIFY(sched.fieldByName(QStringLiteral("DTIME"))->setAsString(dtime));
        QVERIFY(sched.fieldByName(QStringLiteral("MustSend"))->setAsString(QStringLiteral("Y")));
        QVERIFY(sched.fieldByName(QStringLiteral("USERNAME"))->setAsString(user));
        QVERIFY(sched.fieldByName(QStringLiteral("MSG"))->setAsString(message));
        QVERIFY(sched.post());
    }
    // Counts every record, including those set aside with MustSend "N". The walk moves the table
    // off its record, so callers use first() again before they read a field.
    int scheduledCount()
    {
        db::TwwTable &sched = form().SchedMsgT;
        sched.refresh();
        int count = 0;
        // An empty table is ruled out before the first step and gives 0; a next() that fails ends
        // the walk.
        for (bool more = sched.first() && !sched.isEmpty(); more && !sched.eof();
             more = sched.next())
            ++count;
        return count;
    }
    int logCount()
    {
        db::TwwTable &log = form().MsgLogT;
        log.refresh();
        int count = 0;
        for (bool more = log.first() && !log.isEmpty(); more && !log.eof(); more = log.next())
            ++count;
        return count;
    }
    // New status lines go on top of the memo, so the first line is the latest. Empty when nothing
    // has been reported.
    QString newestStatus()
    {
        return mainUi().StatusMemo->toPlainText().section(QLatin1Char('\n'), 0, 0);
    }

    // Declared before f, so it is running before the program opens and is destroyed after it: the
    // line stays there for as long as the program may use it.
    LineSimulator sim;
    MainFormFixture f;
};

} // namespace

// Each test builds a Rig of its own, so tables, clock, shown boxes and simulator counts start
// afresh. The simulator's call count is what tells a message really sent from one merely removed.
class SchedulingTest : public QObject
{
    Q_OBJECT
private slots:
    void activationShowsNow_data();
    void activationShowsNow();
    void okStoresTheRequest();
    void okRefusals();
    void switchAsksBeforeDisabling();
    void tickWaitsSendsAndDeletes();
    void nothingBeforeTheWindowExistsOrWhenSwitchedOff();
    void userMessageInGroupModeAndRecordAppendedMeanwhile();
    void unreadableRecordReportedOnceAndSetAside();
    void scheduledThroughTheWindowReachesTheTerminal();
    void scheduledMessagesWindow();
};

void SchedulingTest::activationShowsNow_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("minute");
    QTest::addColumn<bool>("pm");
    // The three cases of the 12-hour clock: the hour after midnight is 12 AM, the hour after noon
    // is 12 PM, and later hours lose 12, so 15 becomes 03 with its leading zero.
    QTest::newRow("00:40") << QTime(0, 40) << "12"
                           << "40" << false;
    QTest::newRow("12:05") << QTime(12, 5) << "12"
                           << "05" << true;
    QTest::newRow("15:07") << QTime(15, 7) << "03"
                           << "07" << true;
}

void SchedulingTest::activationShowsNow()
{
    QFETCH(QTime, now);
    Rig r;
    // Must be set before the window opens, because activation is what copies the clock into the
    // boxes.
    r.f.clockTime = QDateTime(QDate(1997, 3, 7), now);
    TSchedule *window = r.sendLater();
    QVERIFY(window);
    Ui::TSchedule &ui = *window->ui();
    QTEST(ui.nhr->text(), "hour");
    QTEST(ui.nmin->text(), "minute");
    QTEST(ui.pm->isChecked(), "pm");
    QCOMPARE(ui.Month->text(), QStringLiteral("March, 1997"));
    QCOMPARE(ui.Calendar1->selectedDate(), QDate(1997, 3, 7));
    QCOMPARE(ui.Calendar1->firstDayOfWeek(), Qt::Sunday);
    QCOMPARE(window->windowTitle(), QStringLiteral("Pager Scheduling"));
    // The first activation ticks Send Messages? and so writes "1".
    QVERIFY(ui.SendMessages->isChecked());
    QCOMPARE(tellwave::config::readProfileKey(Key::SendMessages), QStringLiteral("1"));
    // The spin button steps the minute box after an activation; the month arrows cut the day.
    ui.TimeSpin->upButton()->click();
    // February has no 31st, so one month on from January 31 has to give the last day, the 28th in
    // 1997.
    ui.Calendar1->setSelectedDate(QDate(1997, 1, 31));
    ui.SpeedButton1->click();
    QCOMPARE(ui.Calendar1->selectedDate(), QDate(1997, 2, 28));
    QCOMPARE(ui.Month->text(), QStringLiteral("February, 1997"));
}

void SchedulingTest::okStoresTheRequest()
{
    Rig r;
    r.f.chooseUser(QStringLiteral("Ann Lee"));
    r.mainUi().message1->setPlainText(QStringLiteral("Lunch is served"));
    TSchedule *window = r.sendLater();
    Ui::TSchedule &ui = *window->ui();
    // Long before the pinned clock, yet it is stored without a question: the window does not
    // refuse a time that has passed.
    ui.Calendar1->setSelectedDate(QDate(1997, 3, 7));
    ui.nhr->setText(QStringLiteral("12"));
    ui.nmin->setText(QStringLiteral("00"));
    ui.am->setChecked(true);
    ui.BitBtn1->click();
    QVERIFY(!window->isVisible());

    db::TwwTable &sched = r.form().SchedMsgT;
    QVERIFY(sched.refresh() && sched.first());
    QCOMPARE(field(sched, "DDATE"), QStringLiteral("97/03/07"));
    // 12:00 with AM ticked is midnight, stored as hour 00 and not 12.
    QCOMPARE(field(sched, "DTIME"), QStringLiteral("00:00:00"));
    QCOMPARE(field(sched, "MustSend"), QStringLiteral("Y"));
    QCOMPARE(field(sched, "USERNAME"), QStringLiteral("Ann Lee"));
    QCOMPARE(field(sched, "MSG"), QStringLiteral("Lunch is served"));

    // Group mode: the group pseudo-user; 3:05 PM on the 24-hour clock.
    r.mainUi().SendGroup->setChecked(true);
    r.mainUi().GroupLook->setText(QStringLiteral("SALES"));
    r.mainUi().message1->setPlainText(QStringLiteral("Meeting"));
    // ui still refers to the window opened first, so this relies on opening it again giving the
    // same window. The date is not set this time: activation has put the calendar back on the
    // clock's day.
    window = r.sendLater();
    ui.nhr->setText(QStringLiteral("03"));
    ui.nmin->setText(QStringLiteral("05"));
    ui.pm->setChecked(true);
    ui.BitBtn1->click();
    // Today's record sorts before the 1997 one: the key holds two-digit years.
    QVERIFY(sched.refresh() && sched.first());
    // Keys compare as text, so "26/12/31" comes before "97/03/07" and first() finds the newer
    // request.
    QCOMPARE(field(sched, "USERNAME"), QStringLiteral("G:SALES"));
    QCOMPARE(field(sched, "DTIME"), QStringLiteral("15:05:00"));
    QVERIFY(r.f.boxes.shown().isEmpty());
}

void SchedulingTest::okRefusals()
{
    Rig r;
    TSchedule *window = r.sendLater();
    Ui::TSchedule &ui = *window->ui();
    // No message: the window closes first, then the notice; nothing is stored.
    ui.BitBtn1->click();
    QVERIFY(!window->isVisible());
    QCOMPARE(r.f.boxes.lastText(),
             QStringLiteral(
                 "Select User Name, Prepare a Message, and then press \"Send Later\" button."));
    QCOMPARE(r.scheduledCount(), 0);

    r.f.chooseUser(QStringLiteral("Ann Lee"));
    r.mainUi().message1->setPlainText(QStringLiteral("Hello"));
    window = r.sendLater();
    ui.Calendar1->setSelectedDate(QDate(1997, 3, 7));
    // Only the hour is changed. The minute 07 and PM in the message below are what activation
    // filled in from the clock, and 13 is refused because it is joined with PM.
    ui.nhr->setText(QStringLiteral("13"));
    ui.BitBtn1->click();
    QCOMPARE(r.f.boxes.lastText(),
             QStringLiteral("'3/7/1997 13:07:00 PM' is not a valid date and time"));
    // Unlike the missing message above, a bad time leaves the window open, so the operator can
    // correct it.
    QVERIFY(window->isVisible());
    QCOMPARE(r.scheduledCount(), 0);

    ui.nhr->clear();
    ui.nhr->setFocus();
    // The click makes the hour box the one that the spin button steps; after an activation it
    // would be the minute box.
    QTest::mouseClick(ui.nhr, Qt::LeftButton);
    ui.TimeSpin->upButton()->click();
    QCOMPARE(r.f.boxes.lastText(), QStringLiteral("'' is not a valid integer value"));
    // The failed step leaves the box as it was, with no number put in.
    QVERIFY(ui.nhr->text().isEmpty());
}

void SchedulingTest::switchAsksBeforeDisabling()
{
    Rig r;
    TSchedule *window = r.sendLater();
    Ui::TSchedule &ui = *window->ui();
    // Answers are queued ahead because the question is asked, and answered, inside setChecked().
    r.f.boxes.queueAnswer(db::BoxButton::Cancel);
    ui.SendMessages->setChecked(false);
    // Still one box after Cancel: putting the tick back does not ask the question again.
    QCOMPARE(r.f.boxes.shown().size(), 1);
    QCOMPARE(r.f.boxes.shown().last().caption, QStringLiteral("Warning"));
    QCOMPARE(r.f.boxes.lastText(),
             QStringLiteral("Are you sure you want to disable message scheduling?"));
    QVERIFY(ui.SendMessages->isChecked());
    QCOMPARE(tellwave::config::readProfileKey(Key::SendMessages), QStringLiteral("1"));

    r.f.boxes.queueAnswer(db::BoxButton::Ok);
    ui.SendMessages->setChecked(false);
    QCOMPARE(tellwave::config::readProfileKey(Key::SendMessages), QStringLiteral("0"));
    window->close();
    // Only the first activation ticks the switch. Opening the window again keeps the operator's
    // choice, and the unchanged count of two boxes shows that it asks nothing.
    window = r.sendLater();
    QVERIFY(!ui.SendMessages->isChecked());
    QCOMPARE(r.f.boxes.shown().size(), 2);
}

void SchedulingTest::tickWaitsSendsAndDeletes()
{
    Rig r;
    // The scheduler does nothing until this window has been made, and making it also ticks the
    // switch.
    r.sendLater()->close(); // closing it does not stop the scheduler
    // One record for each outcome: yesterday's is dropped, today's is sent when its time comes,
    // and tomorrow's stays.
    r.schedule(QStringLiteral("26/12/30"), QStringLiteral("09:00:00"), QStringLiteral("Bob Ray"),
               QStringLiteral("Old news"));
    r.schedule(QStringLiteral("26/12/31"), QStringLiteral("15:10:00"), QStringLiteral("Ann Lee"),
               QStringLiteral("Board meeting now"));
    r.schedule(QStringLiteral("27/01/01"), QStringLiteral("00:00:00"), QStringLiteral("Ann Lee"),
               QStringLiteral("Happy new year"));
    // Compared after the send. The log is switched on in the Rig, so an equal count means the
    // scheduler kept its own message out of it.
    const int logBefore = r.logCount();

    r.at(15, 9, 53); // not a multiple of five: no check
    r.tick();
    QCOMPARE(r.scheduledCount(), 3);
    r.at(15, 9, 55); // yesterday's record goes, unsent and without a status line
    r.tick();
    QCOMPARE(r.scheduledCount(), 2);
    QVERIFY(r.newestStatus().isEmpty());
    // The same second as before: a check does not remember when the last one was made, so each
    // tick() here is a full check.
    r.at(15, 9, 55); // one record per check: 15:10 is not due at 15:09
    r.tick();
    QCOMPARE(r.scheduledCount(), 2);
    QCOMPARE(r.sim.record().calls, 0);

    // A message is due at its exact time, not only after it.
    r.at(15, 10, 0);
    r.tick();
    QCOMPARE(r.sim.record().calls, 1);
    QVERIFY2(r.newestStatus().contains(QStringLiteral("Sent to Ann Lee: Board meeting now")),
             qPrintable(r.newestStatus()));
    QCOMPARE(r.scheduledCount(), 1);
    QCOMPARE(r.logCount(), logBefore); // never logged, and the box is ticked again
    QVERIFY(r.mainUi().messagelog->isChecked());
    // Both flags belong to one send and must be down again afterwards, or a later send by hand
    // could be taken for a scheduled one.
    QVERIFY(!r.form().flags.scheduledSendActive);
    QVERIFY(!r.form().flags.scheduledSendSucceeded);

    r.at(15, 11, 0); // tomorrow's message waits
    r.tick();
    QCOMPARE(r.scheduledCount(), 1);
    QCOMPARE(r.sim.record().calls, 1);
}

void SchedulingTest::nothingBeforeTheWindowExistsOrWhenSwitchedOff()
{
    Rig r;
    r.schedule(QStringLiteral("26/12/30"), QStringLiteral("09:00:00"), QStringLiteral("Bob Ray"),
               QStringLiteral("Old news"));
    // The second is a multiple of five and the record is a day old, so only the missing window can
    // explain why it stays.
    r.at(15, 10, 0);
    r.tick();
    QCOMPARE(r.scheduledCount(), 1);

    // Opening the window alone would start the scheduler; the switch is turned off before the next
    // check to test that condition by itself.
    TSchedule *window = r.sendLater();
    r.f.boxes.queueAnswer(db::BoxButton::Ok);
    window->ui()->SendMessages->setChecked(false);
    r.tick();
    QCOMPARE(r.scheduledCount(), 1);
    // With the clock unchanged, ticking the switch is all that separates this check, which drops
    // the old record, from the one before.
    window->ui()->SendMessages->setChecked(true);
    r.tick();
    QCOMPARE(r.scheduledCount(), 0);
}

// The scheduler sends through the main window, so a message for one user has to get past a window
// set to group mode, and the mode must be back afterwards.
void SchedulingTest::userMessageInGroupModeAndRecordAppendedMeanwhile()
{
    Rig r;
    r.sendLater()->close();
    r.mainUi().SendGroup->setChecked(true);
    r.mainUi().GroupLook->setText(QStringLiteral("SALES"));
    r.schedule(QStringLiteral("26/12/31"), QStringLiteral("15:00:00"), QStringLiteral("Bob Ray"),
               QStringLiteral("Call home"));
    // While the library runs its session, the operator schedules another message.
    QTimer::singleShot(300, &r.form(), [&r] {
        r.schedule(QStringLiteral("26/12/31"), QStringLiteral("18:00:00"),
                   QStringLiteral("Ann Lee"), QStringLiteral("Later"));
    });
    r.at(15, 7, 10);
    r.tick();
    const SimRecord record = r.sim.record();
    QCOMPARE(record.calls, 1);
    // Guards front(), which has no meaning on an empty list.
    QVERIFY(!record.blocks.empty());
    // Bob Ray's own pager number, so the message went to the user and not to the group chosen in
    // the window.
    QCOMPARE(record.blocks.front().pagerId, std::string("2002"));
    QVERIFY(r.mainUi().SendGroup->isChecked());
    // Only the mode is brought back. The group chosen before the send is cleared, as is the user
    // that the send put in.
    QVERIFY(r.mainUi().GroupLook->text().isEmpty());
    QVERIFY(r.mainUi().wwDBLookupCombo1->text().isEmpty());
    // The sent record went; the one added meanwhile stays.
    QCOMPARE(r.scheduledCount(), 1);
    QVERIFY(r.form().SchedMsgT.first());
    QCOMPARE(field(r.form().SchedMsgT, "USERNAME"), QStringLiteral("Ann Lee"));
}

void SchedulingTest::unreadableRecordReportedOnceAndSetAside()
{
    Rig r;
    r.sendLater()->close();
    // The dashes make the date unreadable and also put the record first: in text order "-" comes
    // before "/". It therefore stands in front of the good record, and both are due at 15:07:10.
    r.schedule(QStringLiteral("26-12-31"), QStringLiteral("15:00:00"), QStringLiteral("Ann Lee"),
               QStringLiteral("Garbled"));
    r.schedule(QStringLiteral("26/12/31"), QStringLiteral("15:01:00"), QStringLiteral("Bob Ray"),
               QStringLiteral("Behind it"));
    r.at(15, 7, 10);
    r.tick();
    QCOMPARE(r.f.boxes.shown().size(), 1);
    QCOMPARE(r.f.boxes.lastText(), QStringLiteral("'26-12-31' is not a valid date"));
    // One check deals with one record, so the good one behind it is not sent in the same tick.
    QCOMPARE(r.sim.record().calls, 0);
    // Kept, but out of the queue: the next check sends the message behind it, without a box.
    QCOMPARE(r.scheduledCount(), 2);
    // The next second at which a check is made, five seconds on.
    r.at(15, 7, 15);
    r.tick();
    QCOMPARE(r.f.boxes.shown().size(), 1);
    QCOMPARE(r.sim.record().calls, 1);
    QCOMPARE(r.scheduledCount(), 1);
    QVERIFY(r.form().SchedMsgT.first());
    // The mark that keeps the record out of later checks while leaving it for the operator to see.
    QCOMPARE(field(r.form().SchedMsgT, "MustSend"), QStringLiteral("N"));
}

void SchedulingTest::scheduledThroughTheWindowReachesTheTerminal()
{
    Rig r;
    r.f.chooseUser(QStringLiteral("Ann Lee"));
    r.mainUi().message1->setPlainText(QStringLiteral("Fire drill at two"));
    TSchedule *window = r.sendLater();
    window->ui()->nhr->setText(QStringLiteral("04"));
    window->ui()->nmin->setText(QStringLiteral("00"));
    window->ui()->pm->setChecked(true);
    window->ui()->BitBtn1->click();
    // Empties the main window, so the text that reaches the terminal can only have come from the
    // stored record.
    r.mainUi().message1->clear();

    // 55 is a multiple of five, so a check is made here and the message waits only because 04:00
    // PM, stored as 16:00, is five seconds away.
    r.at(15, 59, 55);
    r.tick();
    QCOMPARE(r.sim.record().calls, 0);
    r.at(16, 0, 0);
    r.tick();
    const SimRecord record = r.sim.record();
    QCOMPARE(record.calls, 1);
    std::string delivered;
    // The terminal may receive a message in several blocks, so the texts are joined before
    // comparing, and each block must carry Ann Lee's pager number.
    for (const ReceivedBlock &block : record.blocks) {
        QCOMPARE(block.pagerId, std::string("1001"));
        delivered += block.text;
    }
    QCOMPARE(delivered, std::string("Fire drill at two"));
    QCOMPARE(r.scheduledCount(), 0);
}

void SchedulingTest::scheduledMessagesWindow()
{
    Rig r;
    // Longer than the 520 characters that the main window's box allows, to show that neither the
    // memo nor the copy cuts a stored message.
    const QString longMessage = QString(720, QLatin1Char('x'));
    r.schedule(QStringLiteral("26/12/31"), QStringLiteral("18:00:00"), QStringLiteral("Ann Lee"),
               QStringLiteral("First"));
    r.schedule(QStringLiteral("27/01/02"), QStringLiteral("08:00:00"), QStringLiteral("Bob Ray"),
               longMessage);
    TSchedule *sendLater = r.sendLater();
    sendLater->ui()->ScheduledMsgs1->trigger();
    auto *list = r.f.context().windows->windowAs<TSchedMsgF>(QStringLiteral("TSchedMsgF"));
    QVERIFY(list);
    // A window becomes active some time after it is shown, so this waits instead of checking once.
    QTRY_VERIFY(list->isActiveWindow());
    QCOMPARE(list->windowTitle(), QStringLiteral("Scheduled Messages"));
    // The latest message is the current one, its text in the memo.
    QCOMPARE(field(list->SchedMsg2T, "USERNAME"), QStringLiteral("Bob Ray"));
    QCOMPARE(list->ui()->DBMemo1->toPlainText(), longMessage);

    // Declining the navigator's confirmation keeps the message.
    r.f.boxes.queueAnswer(db::BoxButton::Cancel);
    list->deleteBar()->click(db::TDBNavigator::Delete);
    QCOMPARE(r.scheduledCount(), 2);

    // Takes the current message back to the main window and closes both scheduling windows. It
    // copies: the count below shows that the record stays scheduled.
    list->ui()->BitBtn1->click();
    QCOMPARE(r.mainUi().message1->toPlainText(), longMessage);
    // The limit is still 520 with 720 characters in the box, so it does not shorten text put there
    // by the program.
    QCOMPARE(r.mainUi().message1->maxLength(), 520);
    QVERIFY(!list->isVisible());
    QVERIFY(!sendLater->isVisible());
    QCOMPARE(r.scheduledCount(), 2);
}

QTEST_MAIN(SchedulingTest)
#include "SchedulingTest.moc"
