// Sends through the main window with the real paging library against the simulated modem and
// paging terminal on a pseudo-terminal mapped to COM1.

#include "FailFast.h"
#include "LineSimulator.h"
#include "MainFormFixture.h"
#include "app/data/GroupMembers.h"
#include "ui_MainForm.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>
#include <QtTest>
#include <set>

using namespace twsim;

namespace
{

// The start of a status line under the fixture's pinned clock.
const QString Stamp = QStringLiteral(" 03:07:09 PM:  ");

// The newest line comes first: in the group test Metro is called after Acme and stands above it.
// An empty memo still gives one empty string, so first() can be used before anything was written.
QStringList memoLines(TMainForm &form)
{
    return form.ui()->StatusMemo->toPlainText().split(QLatin1Char('\n'));
}

// Counts dial attempts from the commands the modem received, so that attempts ending in a busy
// line or in silence are counted too.
int dialCommands(const SimRecord &record)
{
    int dials = 0;
    for (const std::string &command : record.modemCommands)
        dials += command.starts_with("ATD") ? 1 : 0;
    return dials;
}

// One user, "Ann Lee", with pager id 12-3 at service Metro: terminal 555, password ABC, a speed
// and a block length below their floors. The configuration window holds port COM1, mapped to the
// simulator, and the outside line "9 "; message log on.
struct SendSetup {
    explicit SendSetup(const Scenario &scenario, const QString &retries = QStringLiteral("3"),
                       const QString &outsideLine = QStringLiteral("9 "))
        : sim(scenario)
    {
        using namespace tellwave::config;
        // The fixture's constructor maps every port to a missing device, so this mapping has to
        // come after it, here in the body. It also has to come before the window is opened and a
        // send uses COM1.
        qputenv("TELLWAVE_COM1", QByteArray::fromStdString(sim.slavePath()));
        MainFormFixture::setProfile(Key::ComPort, QStringLiteral("COM1"));
        MainFormFixture::setProfile(Key::OutsideLine, outsideLine);
        MainFormFixture::setProfile(Key::DeliveryRetries, retries);
        // The configuration window is built from the profile during open(), so the port, the
        // outside line and the retries are set before this call.
        TMainForm &form = f.open();
        TW_CHECKED(f.addService(QStringLiteral("Metro"), QStringLiteral("555"),
                                QStringLiteral("150"), 0, QStringLiteral("ABC")));
        TW_CHECKED(
            f.addUser(QStringLiteral("Ann Lee"), QStringLiteral("Metro"), QStringLiteral("12-3")));
        // The user is chosen last, once both the user and the service exist. Tests therefore start
        // in user mode with Ann Lee in the box.
        TW_CHECKED(f.chooseUser(QStringLiteral("Ann Lee")));
        form.ui()->messagelog->setChecked(true);
    }
    TMainForm &form() { return f.form(); }
    SimRecord finish()
    {
        // The simulator is stopped before its record is read, so call this once the sending is
        // done; a later send would find no modem.
        sim.Stop();
        return sim.record();
    }

    // The order of these two members matters: the constructor body needs the simulator's path, and
    // on destruction the window goes first, while its line still exists.
    LineSimulator sim;
    MainFormFixture f;
};

} // namespace

// Every test builds its own SendSetup, with its own simulator, window and tables, so nothing
// logged or dialled in one shows up in another. The usual course is to prepare the form, press
// Send, call finish() and then compare the simulator's record with the memo, the boxes and the
// message log.
class MainFormSendTest : public QObject
{
    Q_OBJECT
private slots:
    void successfulSend();
    void failingModemRetriedWhileALaterPressWaits();
    void untickedMessageLogWritesNoRecord();
    void rejectedPagerIdQuotesTheIds();
    void refusedBeforeTheRequest_data();
    void refusedBeforeTheRequest();
    void refusedLogRecordEndsTheSendWithoutItsLabel();
    void sendGoesToTheUserTheBoxShowsOrToNobody_data();
    void sendGoesToTheUserTheBoxShowsOrToNobody();
    void debugModeLogsAndShowsPagerIds();
    void groupMessageOneSessionPerService();
    void groupWithoutMemberFileStops();
    void largeGroupEveryMemberPagedOnce();
    void numericOnlyPage();
};

void MainFormSendTest::successfulSend()
{
    SendSetup s{Scenario{}};
    TMainForm &form = s.form();
    const QString message =
        QStringLiteral("Please call the front desk about the delivery that came in today");
    form.ui()->message1->setPlainText(message);
    // Minimized on purpose: the check below that the window is no longer minimized would otherwise
    // prove nothing.
    form.showMinimized();
    // The call returns when the whole send has ended, which is why the simulator can be stopped
    // right after it and sendBusy must already be false.
    form.SpeedButton1Click();
    const SimRecord record = s.finish();

    QVERIFY(!form.flags.sendBusy);
    QVERIFY2(
        memoLines(form).first().startsWith(Stamp + QStringLiteral("Sent to Ann Lee: Please call")),
        qPrintable(memoLines(form).first()));
    QVERIFY(memoLines(form).first().endsWith(QStringLiteral("...")));
    QVERIFY(memoLines(form).at(1).isEmpty());
    QVERIFY(form.ui()->Sending->isHidden());
    QVERIFY(!form.isMinimized());
    // Still in user mode, the mode switch did not run: the user stays chosen for the next send.
    QCOMPARE(form.ui()->wwDBLookupCombo1->text(), QStringLiteral("Ann Lee"));
    // After a send the text stays in the box, fully selected, and is also on the clipboard.
    QCOMPARE(form.ui()->message1->textCursor().selectedText(), message);
    QCOMPARE(QGuiApplication::clipboard()->text(), message);

    // Number text with the outside line and the password; pager id without its dash; the message
    // in blocks of at most the 40-character floor.
    QCOMPARE(record.calls, 1);
    // The outside line "9 " loses its space and goes before the terminal's number: "9 " and 555
    // give ATDT9555.
    QVERIFY(std::find(record.modemCommands.begin(), record.modemCommands.end(), "ATDT9555") !=
            record.modemCommands.end());
    QCOMPARE(record.logons, std::vector<std::string>{"\x1bPG1ABC\r"});
    // The message has 64 characters and the service's block length of 0 is raised to 40, so one
    // block cannot hold it.
    QVERIFY(record.blocks.size() >= 2);
    std::string delivered;
    for (const ReceivedBlock &block : record.blocks) {
        QCOMPARE(block.pagerId, std::string("123"));
        QVERIFY(block.checksumOk);
        QVERIFY2(block.text.size() <= 40 + 5, block.text.c_str()); // "CONT:" is not counted
        delivered += block.text;
    }
    QVERIFY(QString::fromStdString(delivered).startsWith(QStringLiteral("Please call")));

    // The message-log record.
    QVERIFY(form.MsgLogT.last());
    QCOMPARE(form.MsgLogT.fieldByName(QStringLiteral("DDATE"))->asString(),
             QStringLiteral("26/12/31"));
    QCOMPARE(form.MsgLogT.fieldByName(QStringLiteral("DTIME"))->asString(),
             QStringLiteral("03:07:09 PM"));
    QCOMPARE(form.MsgLogT.fieldByName(QStringLiteral("USERNAME"))->asString(),
             QStringLiteral("Ann Lee"));
    // The log may store the message with line breaks put in, so they are taken out before the
    // comparison.
    QCOMPARE(
        form.MsgLogT.fieldByName(QStringLiteral("MSG"))->asString().remove(QStringLiteral("\r\n")),
        message);
    QVERIFY(form.MsgLogT.fieldByName(QStringLiteral("MUSTSEND"))->asString().isEmpty());
}

// A busy line makes the send last long enough to look at it from inside. The retries setting
// counts all attempts, so 2 means two dials and not one dial plus two more.
void MainFormSendTest::failingModemRetriedWhileALaterPressWaits()
{
    Scenario scenario;
    scenario.dial = DialAnswer::Busy;
    SendSetup s{scenario, QStringLiteral("2")};
    TMainForm &form = s.form();
    form.ui()->message1->setPlainText(QStringLiteral("Call me"));

    bool loggedBeforeCall = false;
    bool sendingShown = false;
    // Starts at -1, and the two flags at false, so the checks fail if the timer does not fire
    // during the send.
    int boxesDuringCall = -1;
    // SpeedButton1Click() below blocks this function but keeps events running, so the timer fires
    // in the middle of the send. At that moment the label must show and the log record must
    // already be stored.
    QTimer::singleShot(300, &form, [&] {
        sendingShown = !form.ui()->Sending->isHidden();
        loggedBeforeCall = form.MsgLogT.last() &&
                           form.MsgLogT.fieldByName(QStringLiteral("USERNAME"))->asString() ==
                               QStringLiteral("Ann Lee");
        // This press must neither open a box nor queue another send. The dial count of 2 below
        // would be higher if it started one of its own.
        form.ui()->SpeedButton1->click(); // refused at once, without a word
        boxesDuringCall = static_cast<int>(s.f.boxes.shown().size());
    });
    form.SpeedButton1Click();
    const SimRecord record = s.finish();

    QVERIFY(loggedBeforeCall);
    QVERIFY(sendingShown);
    QVERIFY(form.ui()->Sending->isHidden());
    QCOMPARE(boxesDuringCall, 0);
    QCOMPARE(dialCommands(record), 2);
    QCOMPARE(memoLines(form).first(), Stamp + QStringLiteral("Timeout waiting for CONNECTion."));
    QVERIFY(memoLines(form).at(1).isEmpty());
    QVERIFY(!form.flags.sendBusy);
    QVERIFY(!form.MsgLogT.isEmpty());
}

void MainFormSendTest::untickedMessageLogWritesNoRecord()
{
    SendSetup s{Scenario{}};
    TMainForm &form = s.form();
    // SendSetup ticks the message log, so it has to be unticked here. The page itself still goes
    // out, as the single call shows.
    form.ui()->messagelog->setChecked(false);
    form.ui()->message1->setPlainText(QStringLiteral("Call me"));
    form.SpeedButton1Click();
    const SimRecord record = s.finish();
    QCOMPARE(record.calls, 1);
    QVERIFY(memoLines(form).first().startsWith(Stamp + QStringLiteral("Sent to Ann Lee")));
    QVERIFY(form.MsgLogT.isEmpty());
}

void MainFormSendTest::rejectedPagerIdQuotesTheIds()
{
    Scenario scenario;
    // The simulator compares ids as they are sent, so the entry has no dash although the user's
    // record holds 12-3. The status line quotes the same dashless form.
    scenario.rejectedPagerIds = {"123"};
    SendSetup s{scenario};
    TMainForm &form = s.form();
    form.ui()->message1->setPlainText(QStringLiteral("Call me"));
    form.SpeedButton1Click();
    const SimRecord record = s.finish();
    QCOMPARE(record.calls, 1); // code 24 is not tried again
    QCOMPARE(memoLines(form).first(),
             Stamp + QStringLiteral("This Pager ID is not recognized: 123"));
}

// The two refusals report in different places: an empty box opens a notice and leaves the memo
// empty, while an unknown user gives a status line and no notice.
void MainFormSendTest::refusedBeforeTheRequest_data()
{
    QTest::addColumn<bool>("emptyBox");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("status");
    QTest::newRow("empty user box") << true << QStringLiteral("Select User first.") << QString();
    QTest::newRow("user not in the table")
        << false << QString() << Stamp + QStringLiteral("Ann Lee not found in Users database");
}

void MainFormSendTest::refusedBeforeTheRequest()
{
    QFETCH(bool, emptyBox);
    SendSetup s{Scenario{}};
    TMainForm &form = s.form();
    form.ui()->message1->setPlainText(QStringLiteral("Call me"));
    if (emptyBox) {
        // Just the text is cleared; the users view is not moved off Ann Lee. The refusal must
        // therefore come from what the box shows.
        form.ui()->wwDBLookupCombo1->setText(QString());
    } else {
        // Another window renames the user after the choice: the view still holds the old name,
        // which the users table no longer has.
        db::TwwTable usersWindow(s.f.env);
        // A second table object on the same environment plays the other window. Ann Lee is the one
        // user stored, so the record current after open() is hers and no seek is needed before
        // edit().
        usersWindow.setTableName(QStringLiteral("busers.dbf"));
        usersWindow.setIndexName(QStringLiteral("USERNAME"));
        QVERIFY(usersWindow.open());
        QVERIFY(usersWindow.edit());
        QVERIFY(usersWindow.fieldByName(QStringLiteral("USERNAME"))
                    ->setAsString(QStringLiteral("Gone Away")));
        QVERIFY(usersWindow.post());
        usersWindow.close();
        QCOMPARE(form.BusersT.fieldByName(QStringLiteral("USERNAME"))->asString(),
                 QStringLiteral("Ann Lee"));
    }
    // Cleared right before the press, so that lastText() can come from this send alone and is
    // empty when nothing was shown.
    s.f.boxes.clear();
    form.SpeedButton1Click();
    const SimRecord record = s.finish();

    QCOMPARE(record.calls, 0);
    QFETCH(QString, notice);
    QCOMPARE(s.f.boxes.lastText(), notice);
    QFETCH(QString, status);
    QCOMPARE(memoLines(form).first(), status);
    QVERIFY(form.MsgLogT.isEmpty());
    QVERIFY(!form.flags.sendBusy);
    QVERIFY(form.ui()->Sending->isHidden());
}

// Each row fills either the dialled command or the status, and the test picks its checks by
// whether the command is empty. The status texts leave out the time stamp, which the test adds.
void MainFormSendTest::sendGoesToTheUserTheBoxShowsOrToNobody_data()
{
    // What moves the views between choosing Bob Roe and pressing Send Mesg (twice), and what
    // the two presses must give: the terminal dialled, or the status line of a refusal.
    QTest::addColumn<QString>("move");
    QTest::addColumn<QString>("dialled");
    QTest::addColumn<QString>("status");
    const QString bob = QStringLiteral("ATDT9777");
    QTest::newRow("Re-Index reopens the tables") << "reindex" << bob << QString();
    QTest::newRow("another window moves the users view") << "first user" << bob << QString();
    QTest::newRow("a failed service seek leaves the last service")
        << "failed service seek" << bob << QString();
    QTest::newRow("Bob renamed elsewhere: not found, and again on the next press")
        << "renamed" << QString() << "Bob Roe not found in Users database";
    QTest::newRow("Bob's service is not in the table")
        << "unknown service" << QString() << "Omega not found in Paging Services database";
}

void MainFormSendTest::sendGoesToTheUserTheBoxShowsOrToNobody()
{
    QFETCH(QString, move);
    QFETCH(QString, dialled);
    QFETCH(QString, status);
    SendSetup s{Scenario{}};
    TMainForm &form = s.form();
    // Ann Lee comes first by name, at Metro (555); Bob Roe at Zeta (777), or at a service that
    // is not in the table. Zulu stands last by name.
    s.f.addService(QStringLiteral("Zeta"), QStringLiteral("777"), QStringLiteral("2400"), 80,
                   QString());
    s.f.addService(QStringLiteral("Zulu"), QStringLiteral("999"), QStringLiteral("2400"), 80,
                   QString());
    // This row changes Bob's record and not the views: no branch of moveViews matches its name, so
    // both presses fail on the missing service alone.
    const bool unknownService = move == QStringLiteral("unknown service");
    s.f.addUser(QStringLiteral("Bob Roe"), unknownService ? "Omega" : "Zeta", "2002");
    s.f.chooseUser(QStringLiteral("Bob Roe"));
    form.ui()->message1->setPlainText(QStringLiteral("Call me"));

    // Run before each press, so every move has to work twice. A failed check inside it leaves the
    // lambda and not the test, which still has the recorded failure.
    const auto moveViews = [&] {
        if (move == QStringLiteral("reindex")) {
            form.ui()->ReIndex1->trigger();
        } else if (move == QStringLiteral("first user")) {
            // Puts the users view on Ann Lee while the box still shows Bob Roe.
            QVERIFY(form.BusersT.first());
        } else if (move == QStringLiteral("failed service seek")) {
            // A result of 0 means that nothing matched. The view is then off Bob's service, and
            // the send has to find Zeta again by itself.
            QCOMPARE(form.PagerCompApollo.seek(QStringLiteral("Nowhere")), 0);
        } else if (move == QStringLiteral("renamed")) {
            db::TwwTable usersWindow(s.f.env);
            usersWindow.setTableName(QStringLiteral("busers.dbf"));
            usersWindow.setIndexName(QStringLiteral("USERNAME"));
            QVERIFY(usersWindow.open());
            // By name the last user is Bob Roe on the first run. On the second the table holds Ann
            // Lee and Zed Gone, so last() gives the renamed record and the same name is written
            // once more.
            QVERIFY(usersWindow.last());
            QVERIFY(usersWindow.edit());
            QVERIFY(usersWindow.fieldByName(QStringLiteral("USERNAME"))
                        ->setAsString(QStringLiteral("Zed Gone")));
            QVERIFY(usersWindow.post());
            usersWindow.close();
            // Unlike in refusedBeforeTheRequest(), the main window's view is reread here, so the
            // old name is gone from the view as well and remains in the box alone.
            QVERIFY(form.BusersT.refresh());
        }
    };
    moveViews();
    QVERIFY2(s.f.boxes.shown().isEmpty(), qPrintable(s.f.boxes.lastText()));
    QCOMPARE(form.ui()->wwDBLookupCombo1->text(), QStringLiteral("Bob Roe"));
    form.SpeedButton1Click();
    // Kept now because the second press puts its own line on top.
    const QString firstLine = memoLines(form).first();
    moveViews();
    form.SpeedButton1Click();
    const SimRecord record = s.finish();

    if (dialled.isEmpty()) {
        QCOMPARE(record.calls, 0);
        QCOMPARE(firstLine, Stamp + status);
        QCOMPARE(memoLines(form).first(), Stamp + status);
        QVERIFY(form.MsgLogT.isEmpty());
    } else {
        QCOMPARE(record.calls, 2);
        // Counting the exact command proves that both calls went to Zeta; two calls alone could
        // include one to another terminal.
        QCOMPARE(std::count(record.modemCommands.begin(), record.modemCommands.end(),
                            dialled.toStdString()),
                 2);
        for (const ReceivedBlock &block : record.blocks)
            QCOMPARE(block.pagerId, std::string("2002"));
        QVERIFY2(firstLine.startsWith(Stamp + QStringLiteral("Sent to Bob Roe:")),
                 qPrintable(firstLine));
        QVERIFY(memoLines(form).first().startsWith(Stamp + QStringLiteral("Sent to Bob Roe:")));
        QVERIFY(form.MsgLogT.last());
        QCOMPARE(form.MsgLogT.fieldByName(QStringLiteral("USERNAME"))->asString(),
                 QStringLiteral("Bob Roe"));
    }
}

void MainFormSendTest::refusedLogRecordEndsTheSendWithoutItsLabel()
{
    SendSetup s{Scenario{}};
    TMainForm &form = s.form();
    form.ui()->message1->setPlainText(QStringLiteral("Call me"));
    // With the log's data set closed the record cannot be added. That happens before the request,
    // so the error must stop the send with no call made, and still hide the label and clear
    // sendBusy.
    form.MsgLogT.close();
    s.f.boxes.clear();
    form.SpeedButton1Click();
    const SimRecord record = s.finish();

    QCOMPARE(record.calls, 0);
    QCOMPARE(s.f.boxes.shown().size(), 1);
    QCOMPARE(s.f.boxes.lastText(),
             QStringLiteral("Cannot perform this operation on a closed dataset"));
    QVERIFY(form.ui()->Sending->isHidden());
    QVERIFY(!form.flags.sendBusy);
}

void MainFormSendTest::debugModeLogsAndShowsPagerIds()
{
    SendSetup s{Scenario{}};
    // An empty file by this name in the working directory switches debug mode on. It is made after
    // the window was opened, so the test relies on the send noticing it and not on start-up.
    QFile marker(QStringLiteral("debug"));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    TMainForm &form = s.form();
    form.ui()->message1->setPlainText(QStringLiteral("Call me"));
    s.f.boxes.clear();
    form.SpeedButton1Click();
    s.finish();
    QCOMPARE(s.f.boxes.shown().size(), 1);
    // The box shows the id as it is sent, without the dash of 12-3.
    QCOMPARE(s.f.boxes.lastText(), QStringLiteral("123"));
    QVERIFY(QFile::exists(QStringLiteral("pager.log")));
    QVERIFY(memoLines(form).first().startsWith(Stamp + QStringLiteral("Sent to Ann Lee: Call me")));
}

namespace
{

// Group SALES with the member file "SALES.GRP" holding `members`; the form is in group mode
// with SALES chosen.
void chooseGroup(SendSetup &s, const QStringList &members)
{
    s.f.addGroup(QStringLiteral("SALES"));
    // An empty list writes no member file at all, which is how groupWithoutMemberFileStops() gets
    // its case. The write reports success by an empty result.
    if (!members.isEmpty())
        QVERIFY(tellwave::data::WriteGroupMembers(QStringLiteral("SALES"), members).isEmpty());
    TMainForm &form = s.form();
    // The mode is switched before the group is picked, so that the choice is made in group mode.
    form.ui()->SendGroup->setChecked(true);
    db::TwwDBLookupCombo *box = form.ui()->GroupLook;
    box->refreshList();
    box->setCurrentIndex(box->findText(QStringLiteral("SALES")));
    emit box->activated(box->currentIndex());
    QCoreApplication::processEvents();
}

// Gives one id per received block, in order of arrival. A message split over two blocks would list
// its id twice, so the tests that use this send short texts: 20 and 10 characters, below the 40
// floor.
std::vector<std::string> blockIds(const SimRecord &record)
{
    std::vector<std::string> ids;
    for (const ReceivedBlock &block : record.blocks)
        ids.push_back(block.pagerId);
    return ids;
}

} // namespace

// Members are gathered by service, not paged in list order: Able and Cole share the call to Metro
// although Baker of Acme stands between them. Dunn and Ann are not users and Eve's service has no
// terminal to call; the three are passed over without a box or a status line.
void MainFormSendTest::groupMessageOneSessionPerService()
{
    SendSetup s{Scenario{}};
    TMainForm &form = s.form();
    s.f.addService(QStringLiteral("Acme"), QStringLiteral("444"), QStringLiteral("1200"), 80,
                   QString());
    s.f.addService(QStringLiteral("Direct"), QStringLiteral("DIRECT"), QString(), 80, QString());
    s.f.addUser(QStringLiteral("Able"), QStringLiteral("Metro"), QStringLiteral("111"));
    s.f.addUser(QStringLiteral("Baker"), QStringLiteral("Acme"), QStringLiteral("2-22"));
    s.f.addUser(QStringLiteral("Cole"), QStringLiteral("Metro"), QStringLiteral("333"));
    s.f.addUser(QStringLiteral("Eve"), QStringLiteral("Direct"), QStringLiteral("555"));
    // "Ann" is not a user: the seek would stand on "Ann Lee", who must not be paged for it.
    chooseGroup(s, {QStringLiteral("Able"), QStringLiteral("Baker"), QStringLiteral("Cole"),
                    QStringLiteral("Dunn"), QStringLiteral("Eve"), QStringLiteral("Ann")});
    form.ui()->message1->setPlainText(QStringLiteral("Sales meeting at ten"));
    form.SpeedButton1Click();
    const SimRecord record = s.finish();

    // Acme first with 222, then Metro with 111 and 333, each message once for all its ids.
    QCOMPARE(record.calls, 2);
    // Baker's 2-22 arrives as 222. Eve's 555 and Ann Lee's 123 must be absent.
    QCOMPARE(blockIds(record), (std::vector<std::string>{"222", "111", "333"}));
    QVERIFY(std::find(record.modemCommands.begin(), record.modemCommands.end(), "ATDT9444") !=
            record.modemCommands.end());
    const QStringList memo = memoLines(form);
    QVERIFY2(memo.at(0).contains(QStringLiteral("Metro")), qPrintable(memo.at(0)));
    QVERIFY2(memo.at(1).contains(QStringLiteral("Acme")), qPrintable(memo.at(1)));
    QVERIFY(memo.at(2).isEmpty());
    QVERIFY(s.f.boxes.shown().isEmpty());
    // The end of a send: user mode, both boxes emptied, the users view on the current user.
    QVERIFY(!form.ui()->SendGroup->isChecked());
    QVERIFY(form.ui()->GroupLook->text().isEmpty());
    QVERIFY(form.ui()->wwDBLookupCombo1->text().isEmpty());
    QVERIFY(form.MsgLogT.last());
    // A group send is logged once under the group's name with "G:" before it, not once for each
    // member.
    QCOMPARE(form.MsgLogT.fieldByName(QStringLiteral("USERNAME"))->asString(),
             QStringLiteral("G:SALES"));
    QVERIFY(!form.flags.sendBusy);
}

void MainFormSendTest::groupWithoutMemberFileStops()
{
    SendSetup s{Scenario{}};
    TMainForm &form = s.form();
    chooseGroup(s, {});
    form.ui()->message1->setPlainText(QStringLiteral("Hello"));
    form.SpeedButton1Click();
    QCOMPARE(s.finish().calls, 0);
    QCOMPARE(s.f.boxes.lastText(), QStringLiteral("Group SALES doesn't exist."));
    // After this refusal the form stays in group mode, unlike after a finished group send.
    QVERIFY(form.ui()->SendGroup->isChecked());
    QVERIFY(form.ui()->Sending->isHidden());
    // The log record is there although nothing was dialled: it is written before the missing
    // member file stops the send.
    QVERIFY(form.MsgLogT.last());
    QCOMPARE(form.MsgLogT.fieldByName(QStringLiteral("USERNAME"))->asString(),
             QStringLiteral("G:SALES"));
    QVERIFY(!form.flags.sendBusy);
}

void MainFormSendTest::largeGroupEveryMemberPagedOnce()
{
    // A block a member makes this the longest send: CTest runs it on its own, beside the rest.
    if (!qEnvironmentVariableIsSet("TELLWAVE_LARGE_GROUP"))
        QSKIP("runs as the test app_main_form_send_large_group_test");
    SendSetup s{Scenario{}};
    TMainForm &form = s.form();
    s.f.addService(QStringLiteral("Acme"), QStringLiteral("444"), QStringLiteral("2400"), 200,
                   QString());
    s.f.addService(QStringLiteral("Zenith"), QStringLiteral("888"), QStringLiteral("2400"), 200,
                   QString());
    const QStringList services{QStringLiteral("Metro"), QStringLiteral("Acme"),
                               QStringLiteral("Zenith")};
    QStringList members;
    // A multiset ignores the order of the calls but keeps repeats, so a member paged twice fails
    // the comparison just as a missing one does.
    std::multiset<std::string> expected;
    for (int i = 0; i < 100; ++i) {
        const QString name = QStringLiteral("Member %1").arg(i, 3, 10, QLatin1Char('0'));
        const QString id = QString::number(70000 + i);
        // The first 60 go to Metro. From 60 on, even numbers go to Acme and odd ones to Zenith: 60
        // gives index 1 and 61 gives index 2, which makes 20 each.
        s.f.addUser(name, services.at(i < 60 ? 0 : 1 + i % 2), id);
        members << name;
        expected.insert(id.toStdString());
    }
    chooseGroup(s, members);
    form.ui()->message1->setPlainText(QStringLiteral("Fire drill"));
    form.SpeedButton1Click();
    const SimRecord record = s.finish();

    // Acme 20 and Zenith 20 in a call each, Metro's 60 in two calls: none carries above 50 ids.
    QCOMPARE(record.calls, 4);
    const std::vector<std::string> ids = blockIds(record);
    QCOMPARE(std::multiset<std::string>(ids.begin(), ids.end()), expected);
    QVERIFY(!form.flags.sendBusy);
}

void MainFormSendTest::numericOnlyPage()
{
    Scenario scenario;
    scenario.dial = DialAnswer::Silence; // a pager answers with no carrier
    // With an empty outside line the dialled text starts at the pager's own number, with no 9
    // before it. The three retries must go unused.
    SendSetup s{scenario, QStringLiteral("3"), QString()};
    TMainForm &form = s.form();
    // The configuration window saves when it closes and reloads when it is activated.
    s.f.systemForm().close();
    // Written after the configuration window has closed, since its saving could overwrite the
    // value, and before it is opened again to load it. The delay of 4 shows up as two commas in
    // the dialled text.
    MainFormFixture::setProfile(tellwave::config::Key::DirectMesgDelay, QStringLiteral("4"));
    // The base class has to be named: the fixture's own open(), which takes no argument, hides
    // this overload.
    s.f.WindowFixture::open(QStringLiteral("TSystemForm"));
    // Metro is the one service stored, so its record is edited without a seek. DIRECT in place of
    // a telephone number makes the send dial the pager itself.
    QVERIFY(form.PagerCompT.edit());
    QVERIFY(form.PagerCompT.fieldByName(QStringLiteral("HOST_TEL"))
                ->setAsString(QStringLiteral("DIRECT")));
    QVERIFY(form.PagerCompT.fieldByName(QStringLiteral("HOST_PASSW"))->setAsString(QString()));
    QVERIFY(form.PagerCompT.post());
    // Sixty digits, 20 more than are sent, so the cut at 40 can be seen.
    const QString digits = QString(QStringLiteral("1234567890")).repeated(6);
    form.ui()->message1->setPlainText(digits);
    form.SpeedButton1Click();
    const SimRecord record = s.finish();

    // One call, never repeated: the pager's number, two pauses, the first 40 digits, 0 ## (45).
    QCOMPARE(dialCommands(record), 1);
    const std::string dial = "ATDT123,," + digits.left(40).toStdString() + "0##";
    QVERIFY2(std::find(record.modemCommands.begin(), record.modemCommands.end(), dial) !=
                 record.modemCommands.end(),
             record.modemCommands.empty() ? "" : record.modemCommands.back().c_str());
    // No carrier counts as success for a directly dialled pager, while a terminal that gives no
    // connection ends in the timeout line.
    QVERIFY2(memoLines(form).first().contains(QStringLiteral("Sent to Ann Lee")),
             qPrintable(memoLines(form).first()));
    QVERIFY(!form.flags.sendBusy);
}

QTEST_MAIN(MainFormSendTest)
#include "MainFormSendTest.moc"
