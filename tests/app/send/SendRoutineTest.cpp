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
        const QString result = code == 0    ? QStringLiteral("Successful.")
                               : code == 24 ? badList
                                            : QStringLiteral("Failed %1").arg(code);
        request.set(RequestArg::Result, result);
        QString call = QStringLiteral("call ") + request.text(RequestArg::PagerIds);
        for (const RequestArg arg :
             {RequestArg::NumberText, RequestArg::Speed, RequestArg::BlockLimit,
              RequestArg::DialSuffix, RequestArg::ExtraSeconds})
            if (detailed && !request.text(arg).isEmpty())
                call += QLatin1Char(' ') + request.text(arg);
        if (groupMode)
            call += QLatin1Char(' ') + request.text(RequestArg::Messages);
        transcript << call;
        return static_cast<std::int16_t>(code);
    }

    // The group path's tables: member file lines, users and services.
    bool detailed = false; // the transcript shows the number text, speed, ... of every call
    bool groupMode = false;
    GroupMemberNames memberFile;
    QMap<QString, MemberRecord> users;
    QMap<QString, ServiceFields> services;
    QString badList = QStringLiteral("01 Invalid Pager ID's - Bad List: 01 .");

    GroupMemberNames readGroupMembers(const QString &group) override
    {
        transcript << QStringLiteral("members ") + group;
        return memberFile;
    }
    std::optional<MemberRecord> lookUpMember(const QString &userName) override
    {
        const auto found = users.constFind(userName);
        return found == users.cend() ? std::nullopt : std::optional<MemberRecord>(*found);
    }
    std::optional<ServiceFields> seekService(const QString &service) override
    {
        const auto found = services.constFind(service);
        return found == services.cend() ? std::nullopt : std::optional<ServiceFields>(*found);
    }
    void restoreCurrentService() override { transcript << QStringLiteral("restore"); }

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
    void groupBatches_data();
    void groupBatches();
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
    // The pager's own number (no outside line, the pager id without its dash), speed 300, the
    // pauses of the default 10 seconds, the message's digits and "#"; one call, 18 is success.
    QTest::newRow("numeric-only service")
        << "numeric" << int(SendEnd::Ended)
        << QStringList{"seek Ann Lee",       "sending", log, "call 123 123 300 40 ,,,,,# 10",
                       "status Successful.", "hide"};
    QTest::newRow("numeric-only, debug, another failure once")
        << "numeric failing" << int(SendEnd::Ended)
        << QStringList{
               "seek Ann Lee",     "sending", log, "notice 123", "call 123 123 300 40 ,,,,,# 10",
               "status Failed 17", "hide"};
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
    } else if (setup.startsWith(QLatin1String("numeric"))) {
        state.input.service.hostTel = QStringLiteral("DIRECT");
        steps.codes = {18};
        steps.detailed = true;
        if (setup.endsWith(QLatin1String("failing"))) {
            steps.codes = {17};
            state.input.debugMode = true;
        }
    }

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

void SendRoutineTest::groupBatches_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("end");
    QTest::addColumn<QStringList>("transcript");
    const QString start = QStringLiteral("log G:SALES 26/12/31 Call |me");
    // Able (Metro 111), Baker (Acme 222), Cole (Metro 3-33); Dunn is not a user, Eve's service
    // is Direct: two batches, Acme first, each with the message once for all its ids.
    QTest::newRow("two services") << "" << int(SendEnd::Ended)
                                  << QStringList{"sending",
                                                 start,
                                                 "members SALES",
                                                 "seek Ann Lee",
                                                 "call 222^ 9444^PW 1200 80 Call me^^",
                                                 "status Tellwave:Acme:Successful.",
                                                 "call 111^333^ 9666 N9600 40 Call me^^",
                                                 "status Tellwave:Metro:Successful.",
                                                 "restore",
                                                 "hide"};
    QTest::newRow("missing member file")
        << "missing" << int(SendEnd::Interrupted)
        << QStringList{"sending", start, "members SALES", "notice Group SALES doesn't exist.",
                       "hide"};
    QTest::newRow("nobody to page") << "nobody" << int(SendEnd::Ended)
                                    << QStringList{"sending",
                                                   start,
                                                   "members SALES",
                                                   "seek Ann Lee",
                                                   "notice No member of group SALES can be paged.",
                                                   "restore",
                                                   "hide"};
    // Every batch refuses its first id: the notice names that batch's own first entry.
    QTest::newRow("refused ids")
        << "refused" << int(SendEnd::Ended)
        << QStringList{"sending",
                       start,
                       "members SALES",
                       "seek Ann Lee",
                       "call 222^ 9444^PW 1200 80 Call me^^",
                       "status Tellwave:Acme:01 Invalid Pager ID's - Bad List: 01 .",
                       "notice This Pager ID is not recognized: Acme;222",
                       "call 111^333^ 9666 N9600 40 Call me^^",
                       "status Tellwave:Metro:01 Invalid Pager ID's - Bad List: 01 .",
                       "notice This Pager ID is not recognized: Metro;111",
                       "restore",
                       "hide"};
    // A service missing from its table keeps the values the request already had.
    QTest::newRow("unknown service") << "unknown service" << int(SendEnd::Ended)
                                     << QStringList{"sending",
                                                    start,
                                                    "members SALES",
                                                    "seek Ann Lee",
                                                    "call 222^ 9555 300 40 Call me^^",
                                                    "status Tellwave:Acme:Successful.",
                                                    "call 111^333^ 9666 N9600 40 Call me^^",
                                                    "status Tellwave:Metro:Successful.",
                                                    "restore",
                                                    "hide"};
}

void SendRoutineTest::groupBatches()
{
    QFETCH(QString, setup);
    QFETCH(int, end);
    QFETCH(QStringList, transcript);

    SendState state = OneUser();
    state.groupMode = true;
    state.userBoxText.clear();
    state.input.config.outsideLine = QStringLiteral("9 ");
    RecordingSteps steps;
    steps.groupMode = true;
    steps.detailed = true;
    steps.memberFile.outcome = GroupMemberNames::Outcome::Loaded;
    steps.memberFile.names = {QStringLiteral("Able"), QStringLiteral("Baker"),
                              QStringLiteral("Cole"), QStringLiteral("Dunn"),
                              QStringLiteral("Eve")};
    steps.users[QStringLiteral("Able")] = {QStringLiteral("Metro"), QStringLiteral("111")};
    steps.users[QStringLiteral("Baker")] = {QStringLiteral("Acme"), QStringLiteral("222")};
    steps.users[QStringLiteral("Cole")] = {QStringLiteral("Metro"), QStringLiteral("3-33")};
    steps.users[QStringLiteral("Eve")] = {QStringLiteral("Direct"), QStringLiteral("555")};
    steps.services[QStringLiteral("Acme")] = {QStringLiteral("444"), QStringLiteral("1200"), 80,
                                              QStringLiteral("PW")};
    steps.services[QStringLiteral("Metro")] = {QStringLiteral("666"), QStringLiteral("N9600"), 10,
                                               QString()};
    if (setup == QLatin1String("missing"))
        steps.memberFile.outcome = GroupMemberNames::Outcome::Missing;
    else if (setup == QLatin1String("nobody"))
        steps.memberFile.names = {QStringLiteral("Dunn"), QStringLiteral("Eve")};
    else if (setup == QLatin1String("refused"))
        steps.codes = {24};
    else if (setup == QLatin1String("unknown service"))
        steps.services.remove(QStringLiteral("Acme"));

    SendFlags flags;
    QCOMPARE(int(RunSend(state, flags, steps)), end);
    QCOMPARE(steps.transcript, transcript);
    QVERIFY(!flags.sendBusy);
}

QTEST_MAIN(SendRoutineTest)
#include "SendRoutineTest.moc"
