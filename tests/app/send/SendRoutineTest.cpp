// One send from start to end, against a program that records every step it is asked for.

#include "app/send/SendRoutine.h"

#include <QtTest>

namespace
{

// Plays the program: answers the user seek, the message-log write and the library calls from a
// script and keeps a transcript of every step in order.
class RecordingSteps : public SendSteps
{
public:
    bool userFound = true;
    bool logAccepted = true;
    QList<int> codes{0}; // one per call; the last repeats
    QStringList transcript;

    bool seekUser(const QString &userName) override
    {
        transcript << QStringLiteral("seek ") + userName;
        return userFound;
    }
    void showNotice(const QString &text) override
    {
        transcript << QStringLiteral("notice ") + text;
    }
    void showStatus(const QString &text) override
    {
        transcript << QStringLiteral("status ") + text;
    }
    void showSending() override { transcript << QStringLiteral("sending"); }
    void hideSending() override { transcript << QStringLiteral("hide"); }
    bool writeMessageLog(const MessageLogTexts &record) override
    {
        transcript << QStringLiteral("log ") + record.username + QLatin1Char(' ') + record.ddate +
                          QLatin1Char(' ') + record.msg.join(QLatin1Char('|'));
        return logAccepted;
    }
    std::int16_t callLibrary(PageRequest &request) override
    {
        const int code = codes.at(std::min<qsizetype>(calls_++, codes.size() - 1));
        request.set(RequestArg::Result, code == 0 ? QStringLiteral("Successful.")
                                                  : QStringLiteral("Failed %1").arg(code));
        transcript << QStringLiteral("call ") + request.text(RequestArg::PagerIds);
        return static_cast<std::int16_t>(code);
    }

private:
    int calls_ = 0;
};

SendState OneUser()
{
    SendState state;
    state.userBoxText = QStringLiteral("Ann Lee");
    state.userName = QStringLiteral("Ann Lee");
    state.groupName = QStringLiteral("SALES");
    state.messageLog = true;
    state.clock = [] { return QDateTime(QDate(2026, 12, 31), QTime(15, 7, 9)); };
    state.separators = {QLatin1Char('/'), QLatin1Char(':')};
    state.input.config.comport = QStringLiteral("COM1");
    state.input.config.deliveryRetries = QStringLiteral("3");
    state.input.service.hostTel = QStringLiteral("555");
    state.input.pagerId = QStringLiteral("12-3");
    state.input.messageLines = {QStringLiteral("Call "), QStringLiteral("me")};
    return state;
}

} // namespace

class SendRoutineTest : public QObject
{
    Q_OBJECT

private slots:
    void flows_data();
    void flows();
    void aSendThatRunsRefusesASecond();
};

void SendRoutineTest::flows_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("end");
    QTest::addColumn<QStringList>("transcript");

    const QString log = QStringLiteral("log Ann Lee 26/12/31 Call |me");
    QTest::newRow("sent") << "" << int(SendEnd::Ended)
                          << QStringList{"seek Ann Lee",       "sending", log, "call 123",
                                         "status Successful.", "hide"};
    QTest::newRow("empty user box")
        << "empty box" << int(SendEnd::Refused) << QStringList{"notice Select User first."};
    QTest::newRow("user not in the table")
        << "not found" << int(SendEnd::Refused)
        << QStringList{"seek Ann Lee", "status Ann Lee not found in Users database"};
    // The record is written before the calls and whatever their outcome.
    QTest::newRow("modem never answers")
        << "failing" << int(SendEnd::Ended)
        << QStringList{"seek Ann Lee", "sending",          log,   "call 123", "call 123",
                       "call 123",     "status Failed 17", "hide"};
    // A refused record ends the send before any call, and the label does not stay up.
    QTest::newRow("message log refused") << "log refused" << int(SendEnd::Interrupted)
                                         << QStringList{"seek Ann Lee", "sending", log, "hide"};
    QTest::newRow("debug mode") << "debug" << int(SendEnd::Ended)
                                << QStringList{"seek Ann Lee", "sending",  log,
                                               "notice 123",   "call 123", "status Successful.",
                                               "hide"};
    QTest::newRow("group, empty user box")
        << "group" << int(SendEnd::Ended)
        << QStringList{"sending", "log G:SALES 26/12/31 Call |me",
                       "status Group messages cannot be sent yet: not available in this version.",
                       "hide"};
    QTest::newRow("numeric-only service")
        << "numeric" << int(SendEnd::Ended)
        << QStringList{
               "seek Ann Lee", "sending", log,
               "status Numeric-only pages cannot be sent yet: not available in this version.",
               "hide"};
}

void SendRoutineTest::flows()
{
    QFETCH(QString, setup);
    QFETCH(int, end);
    QFETCH(QStringList, transcript);

    SendState state = OneUser();
    RecordingSteps steps;
    if (setup == QLatin1String("empty box"))
        state.userBoxText.clear();
    else if (setup == QLatin1String("not found"))
        steps.userFound = false;
    else if (setup == QLatin1String("failing"))
        steps.codes = {17};
    else if (setup == QLatin1String("log refused"))
        steps.logAccepted = false;
    else if (setup == QLatin1String("debug"))
        state.input.debugMode = true;
    else if (setup == QLatin1String("group")) {
        state.groupMode = true;
        state.userBoxText.clear();
    } else if (setup == QLatin1String("numeric"))
        state.input.service.hostTel = QStringLiteral("DIRECT");

    SendFlags flags;
    QCOMPARE(int(RunSend(state, flags, steps)), end);
    QCOMPARE(steps.transcript, transcript);
    QVERIFY(!flags.sendBusy);
}

void SendRoutineTest::aSendThatRunsRefusesASecond()
{
    SendFlags flags;
    flags.sendBusy = true;
    RecordingSteps steps;
    QCOMPARE(RunSend(OneUser(), flags, steps), SendEnd::Busy);
    QVERIFY(steps.transcript.isEmpty());
    QVERIFY(flags.sendBusy);
}

QTEST_MAIN(SendRoutineTest)
#include "SendRoutineTest.moc"
