#include "app/send/StatusMemoModel.h"
#include "app/send/StatusWording.h"

#include <QtTest>

namespace
{

const QString Meeting = QStringLiteral("Meeting moved to 3 pm");
const QString TwoBadIds = QStringLiteral("02 Invalid Pager ID's - Bad List: 01 03 .");

StatusContext Context(const QString &firstLine = Meeting)
{
    return {QStringLiteral("Ann Lee"), QStringLiteral("SALES"), firstLine};
}

// A clock the test sets; the memo reads it at every entry.
struct PinnedClock {
    QDateTime now = QDateTime(QDate(2026, 3, 7), QTime(9, 15, 0));
    Clock clock()
    {
        return [this] { return now; };
    }
};

} // namespace

class StatusMemoTest : public QObject
{
    Q_OBJECT

private slots:
    void wording_data();
    void wording();
    void scheduledSendFlag_data();
    void scheduledSendFlag();
    void entryStamp_data();
    void entryStamp();
    void newestFirstAndLine22NeverWritten();
    void entryCutAt255();
    void clearEmptiesEveryLine();
};

void StatusMemoTest::wording_data()
{
    const QString seventy = QString(70, QLatin1Char('x'));
    QTest::addColumn<QString>("handedIn");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("sent");

    QTest::newRow("success to a user")
        << QStringLiteral("Successful.") << Meeting
        << QStringLiteral("Sent to Ann Lee: Meeting moved to 3 pm...") << true;
    QTest::newRow("success quotes 55")
        << QStringLiteral("Successful.") << seventy
        << QStringLiteral("Sent to Ann Lee: ") + seventy.left(55) + QStringLiteral("...") << true;
    QTest::newRow("success, empty box") << QStringLiteral("Successful.") << QString()
                                        << QStringLiteral("Sent to Ann Lee: ...") << true;
    QTest::newRow("trailing blank is no success")
        << QStringLiteral("Successful. ") << Meeting << QStringLiteral("Successful. ") << false;
    QTest::newRow("lower case is no success")
        << QStringLiteral("successful.") << Meeting << QStringLiteral("successful.") << false;
    QTest::newRow("other text unchanged") << QStringLiteral("Modem found on COM2") << Meeting
                                          << QStringLiteral("Modem found on COM2") << false;
    QTest::newRow("library failure unchanged")
        << QStringLiteral("Timeout waiting for CONNECTion.") << Meeting
        << QStringLiteral("Timeout waiting for CONNECTion.") << false;

    QTest::newRow("group batch sent")
        << QStringLiteral("Tellwave:Metro Paging:Successful.") << Meeting
        << QStringLiteral("Sent to Group SALES at Metro Paging:  Meeting moved to 3 pm...") << true;
    QTest::newRow("group batch quotes 40")
        << QStringLiteral("Tellwave:Metro:Successful.") << seventy
        << QStringLiteral("Sent to Group SALES at Metro:  ") + seventy.left(40) +
               QStringLiteral("...")
        << true;
    QTest::newRow("group batch partly sent")
        << QStringLiteral("Tellwave:Metro:") + TwoBadIds << Meeting
        << QStringLiteral("Partially Sent to Group SALES: at Metro: Status: ") + TwoBadIds << false;
    // 54 characters follow the ninth; 50 are kept, so the report ends after "01 ".
    QTest::newRow("group batch partly sent, cut")
        << QStringLiteral("Tellwave:Metro Paging:") + TwoBadIds << Meeting
        << QStringLiteral("Partially Sent to Group SALES: at Metro Paging: Status: "
                          "02 Invalid Pager ID's - Bad List: 01 ")
        << false;
    QTest::newRow("group batch not sent")
        << QStringLiteral("Tellwave:Metro Paging:Timeout waiting for ID=.") << Meeting
        << QStringLiteral(
               "Not Sent to Group SALES: at Metro Paging: Status: Timeout waiting for ID=.")
        << false;
    QTest::newRow("long service leaves less of the result")
        << QStringLiteral("Tellwave:") + QString(30, QLatin1Char('S')) +
               QStringLiteral(":Timeout waiting for goahead string.")
        << Meeting
        << QStringLiteral("Not Sent to Group SALES: at ") + QString(30, QLatin1Char('S')) +
               QStringLiteral(": Status: Timeout waiting for")
        << false;
    QTest::newRow("just the mark")
        << QStringLiteral("Tellwave") << Meeting
        << QStringLiteral("Not Sent to Group SALES: at : Status: ") << false;
    QTest::newRow("no colon: all is the result")
        << QStringLiteral("Tellwave:Successful.") << Meeting
        << QStringLiteral("Sent to Group SALES at :  Meeting moved to 3 pm...") << true;
    QTest::newRow("short result is never Invalid")
        << QStringLiteral("Tellwave:M:Invalid") << Meeting
        << QStringLiteral("Not Sent to Group SALES: at M: Status: Invalid") << false;
    QTest::newRow("ninth character skipped whatever it is")
        << QStringLiteral("Tellwave-Metro:Successful.") << QStringLiteral("Hi")
        << QStringLiteral("Sent to Group SALES at Metro:  Hi...") << true;
    QTest::newRow("mark is case-sensitive")
        << QStringLiteral("TELLWAVE:Metro:Successful.") << Meeting
        << QStringLiteral("TELLWAVE:Metro:Successful.") << false;
}

void StatusMemoTest::wording()
{
    QFETCH(QString, handedIn);
    QFETCH(QString, firstLine);
    const WordedStatus worded = WordStatus(handedIn, Context(firstLine));
    QTEST(worded.text, "entry");
    QTEST(worded.sent, "sent");
}

void StatusMemoTest::scheduledSendFlag_data()
{
    QTest::addColumn<QString>("handedIn");
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("after");
    QTest::newRow("success while scheduled")
        << QStringLiteral("Successful.") << true << false << true;
    QTest::newRow("success, no scheduled send")
        << QStringLiteral("Successful.") << false << false << false;
    QTest::newRow("group batch sent while scheduled")
        << QStringLiteral("Tellwave:Metro:Successful.") << true << false << true;
    QTest::newRow("group batch failed while scheduled")
        << QStringLiteral("Tellwave:Metro:Timeout waiting for ID=.") << true << false << false;
    QTest::newRow("almost success") << QStringLiteral("Successful. ") << true << false << false;
    QTest::newRow("a later failure does not clear it")
        << QStringLiteral("Tellwave:Acme:Lost Connection during call.") << true << true << true;
}

void StatusMemoTest::scheduledSendFlag()
{
    QFETCH(QString, handedIn);
    QFETCH(bool, active);
    QFETCH(bool, before);
    SendFlags flags;
    flags.scheduledSendActive = active;
    flags.scheduledSendSucceeded = before;
    NoteScheduledSend(WordStatus(handedIn, Context()), flags);
    QTEST(flags.scheduledSendSucceeded, "after");
    QCOMPARE(flags.scheduledSendActive, active);
    QVERIFY(!flags.sendBusy);
}

void StatusMemoTest::entryStamp_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("line");
    QTest::newRow("after midnight")
        << QTime(0, 0, 5) << QStringLiteral(" 12:00:05 AM:  Sent to Ann Lee: Hi...");
    QTest::newRow("after noon") << QTime(12, 30, 0)
                                << QStringLiteral(" 12:30:00 PM:  Sent to Ann Lee: Hi...");
    QTest::newRow("afternoon") << QTime(15, 7, 9)
                               << QStringLiteral(" 03:07:09 PM:  Sent to Ann Lee: Hi...");
}

void StatusMemoTest::entryStamp()
{
    QFETCH(QTime, time);
    PinnedClock pinned;
    pinned.now.setTime(time);
    StatusMemoModel memo(pinned.clock(), DateTimeSeparators{});
    memo.addEntry(QStringLiteral("Successful."), Context(QStringLiteral("Hi")));
    QTEST(memo.lines().at(0), "line");
}

void StatusMemoTest::newestFirstAndLine22NeverWritten()
{
    PinnedClock pinned;
    StatusMemoModel memo(pinned.clock(), DateTimeSeparators{});
    QCOMPARE(memo.lines(), QStringList(22, QString()));
    const QString prefix = QStringLiteral(" 09:15:00 AM:  ");
    for (int n = 1; n <= 22; ++n) {
        memo.addEntry(QStringLiteral("entry %1").arg(n), Context());
        QCOMPARE(memo.lines().size(), 22);
        QCOMPARE(memo.lines().at(21), QString());
    }
    QCOMPARE(memo.lines().at(0), prefix + QStringLiteral("entry 22"));
    QCOMPARE(memo.lines().at(20), prefix + QStringLiteral("entry 2"));
    QVERIFY(!memo.lines().contains(prefix + QStringLiteral("entry 1")));
}

void StatusMemoTest::entryCutAt255()
{
    PinnedClock pinned;
    StatusMemoModel memo(pinned.clock(), DateTimeSeparators{});
    const QString text(300, QLatin1Char('z'));
    memo.addEntry(text, Context());
    QCOMPARE(memo.lines().at(0), QStringLiteral(" 09:15:00 AM:  ") + text.left(240));
}

void StatusMemoTest::clearEmptiesEveryLine()
{
    PinnedClock pinned;
    StatusMemoModel memo(pinned.clock(), DateTimeSeparators{});
    for (int n = 0; n < 5; ++n)
        memo.addEntry(QStringLiteral("old"), Context());
    memo.clear();
    QCOMPARE(memo.lines(), QStringList(22, QString()));
    memo.addEntry(QStringLiteral("new"), Context());
    QCOMPARE(memo.lines().at(0), QStringLiteral(" 09:15:00 AM:  new"));
    QCOMPARE(memo.lines().mid(1), QStringList(21, QString()));
}

QTEST_GUILESS_MAIN(StatusMemoTest)
#include "StatusMemoTest.moc"
