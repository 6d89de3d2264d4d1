// Sessions that fail on the line: the code, what the terminal got, and that each ends within its
// time-outs whatever the line sends.

#include "Comm.h"
#include "PageCall.h"
#include "TapFrame.h"

#include <QApplication>
#include <QtTest>
#include <cstdlib>

using namespace twsim;

namespace
{

bool Contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

class SessionFailureTest : public QObject
{
    Q_OBJECT
private slots:
    void portRefused();
    void dialFails_data();
    void dialFails();
    void carrierLost_data();
    void carrierLost();
    void sixthNak();
    void noiseAroundAnswers();
    void floodAfterLogon();
};

void SessionFailureTest::portRefused()
{
    // Held by another open: refused before anything reaches the line.
    LineSimulator sim(Scenario{});
    setenv("TELLWAVE_COM1", sim.slavePath().c_str(), 1);
    const int held = twcomm::OpenComm("COM1", 1024, 1024);
    QVERIFY(held >= 0);
    PageCall call;
    QCOMPARE(call.Run(), std::int16_t(12));
    QCOMPARE(call.resultText, std::string("OpenComm Error - The COM port is already open."));
    QCOMPARE(twcomm::CloseComm(held), 0);
    sim.Stop();
    QVERIFY(sim.record().received.empty());

    setenv("TELLWAVE_COM1", "/dev/no-such-port", 1);
    QCOMPARE(call.Run(), std::int16_t(5));
    QCOMPARE(call.resultText,
             std::string("OpenComm Error - The device identifier is invalid or unsupported."));
}

void SessionFailureTest::dialFails_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("word");
    QTest::newRow("busy") << int(DialAnswer::Busy) << QByteArray("\r\nBUSY\r\n");
    QTest::newRow("no dial tone") << int(DialAnswer::NoDialTone)
                                  << QByteArray("\r\nNO DIALTONE\r\n");
    QTest::newRow("no carrier") << int(DialAnswer::NoCarrier) << QByteArray("\r\nNO CARRIER\r\n");
}

void SessionFailureTest::dialFails()
{
    QFETCH(int, answer);
    QFETCH(QByteArray, word);
    Scenario scenario;
    scenario.dial = DialAnswer(answer);
    const SessionOutcome outcome = RunSession(scenario, PageCall{});

    const std::string text = "Timeout waiting for CONNECTion.";
    QCOMPARE(outcome.code, 18);
    QCOMPARE(outcome.resultText, text);
    // Nothing goes to the line after the dial; the session waits out its log-off and hang-up.
    QCOMPARE(QByteArray::fromStdString(outcome.line.received), QByteArray("AT\rATDT5551234\r"));
    QVERIFY(Contains(outcome.log, LogLines({"COM1 IN:" + word.toStdString(), text})));
    QVERIFY(outcome.log.ends_with(LogLines({"Returning with error - " + text})));
    QVERIFY(outcome.seconds < 15);
}

void SessionFailureTest::carrierLost_data()
{
    QTest::addColumn<int>("idPrompt");
    QTest::addColumn<int>("logon");
    QTest::addColumn<int>("blockAnswer");
    QTest::addColumn<int>("code");
    QTest::newRow("awaiting ID=") << int(IdPrompt::NoCarrier) << int(LogonAnswer::GoAhead)
                                  << int(BlockAnswer::Ack) << 19;
    // During the log-on the loss counts as a missing go-ahead.
    QTest::newRow("awaiting go-ahead") << int(IdPrompt::AfterConnect) << int(LogonAnswer::NoCarrier)
                                       << int(BlockAnswer::Ack) << 21;
    QTest::newRow("awaiting block answer")
        << int(IdPrompt::AfterConnect) << int(LogonAnswer::GoAhead) << int(BlockAnswer::NoCarrier)
        << 19;
}

void SessionFailureTest::carrierLost()
{
    QFETCH(int, idPrompt);
    QFETCH(int, logon);
    QFETCH(int, blockAnswer);
    QFETCH(int, code);
    Scenario scenario;
    scenario.idPrompt = IdPrompt(idPrompt);
    scenario.logon = LogonAnswer(logon);
    scenario.blockAnswers = {BlockAnswer(blockAnswer)};
    PageCall call;
    call.pagerIds = "1^2";
    call.messages = "FIRST^SECOND";
    const SessionOutcome outcome = RunSession(scenario, call);

    QCOMPARE(outcome.code, code);
    QVERIFY(outcome.portReleased);
    QVERIFY(Contains(outcome.log, "COM1 IN:\r\nNO CARRIER\r\n"));
    QVERIFY(outcome.line.blocks.size() <= 1);
    QCOMPARE(outcome.line.endOfTransactions, 0);
    QVERIFY(outcome.seconds < 20);
}

void SessionFailureTest::sixthNak()
{
    Scenario scenario;
    scenario.blockAnswers.assign(6, BlockAnswer::Nak);
    PageCall call;
    call.pagerIds = "1^2";
    call.messages = "FIRST^SECOND";
    const SessionOutcome outcome = RunSession(scenario, call);

    const std::string text = "Block was NAK'd five times.";
    QCOMPARE(outcome.code, 23);
    QCOMPARE(outcome.resultText, text);
    QCOMPARE(outcome.line.blocks.size(), std::size_t(6));
    QVERIFY(outcome.portReleased);
    for (const ReceivedBlock &block : outcome.line.blocks)
        QCOMPARE(block.text, std::string("FIRST"));
    // The session gives up without an end of transaction: it only waits for the terminal.
    QVERIFY(outcome.line.received.ends_with(TapBlock("1", "FIRST")));
    QVERIFY(outcome.log.ends_with(LogLines({"Returning with error - " + text})));
}

void SessionFailureTest::noiseAroundAnswers()
{
    Scenario scenario;
    scenario.noiseBeforeIdPrompt = std::string("\0zz\b\b\x7f\xff junk \r\n", 15);
    scenario.noiseBeforeBlockAnswer = std::string("\x15\0 ?\b", 5); // a stray NAK, no CR
    PageCall call;
    call.pagerIds = "1^2";
    call.messages = "FIRST^SECOND";
    const SessionOutcome outcome = RunSession(scenario, call);

    QCOMPARE(outcome.code, 0);
    QCOMPARE(outcome.line.blocks.size(), std::size_t(2));
}

void SessionFailureTest::floodAfterLogon()
{
    // Garbage as fast as the line takes it, in place of the go-ahead: the session must keep to
    // its time-outs (8 s go-ahead, 4 s log-off, 3 s hang-up) and not drown in reading.
    Scenario scenario;
    scenario.logon = LogonAnswer::Flood;
    const SessionOutcome outcome = RunSession(scenario, PageCall{});

    QCOMPARE(outcome.code, 21);
    QCOMPARE(outcome.resultText, std::string("Timeout waiting for goahead string."));
    QVERIFY2(outcome.seconds < 22, qPrintable(QString::number(outcome.seconds)));
    QVERIFY(outcome.line.blocks.empty());
}

QTEST_MAIN(SessionFailureTest)
#include "SessionFailureTest.moc"
