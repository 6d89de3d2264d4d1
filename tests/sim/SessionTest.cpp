// Whole paging sessions through KESTRELPAGE of the shared library against the simulator: what
// the terminal receives, byte for byte, the result and the library log.

#include "PageCall.h"
#include "TapFrame.h"

#include <QApplication>
#include <QtTest>

using namespace twsim;

namespace
{

QByteArray Bytes(const std::string &text)
{
    return QByteArray::fromStdString(text);
}

const std::string Eot{EOT, CR};

// Each block as "pager id|text", so that a failed comparison shows them.
QStringList Blocks(const SimRecord &record)
{
    QStringList blocks;
    for (const ReceivedBlock &block : record.blocks)
        blocks << QString::fromLatin1((block.checksumOk ? "" : "BAD CHECKSUM ") + block.pagerId +
                                      "|" + block.text);
    return blocks;
}

} // namespace

class SessionTest : public QObject
{
    Q_OBJECT
private slots:
    void twoMessages();
    void blocksOfLongMessages();
    void broadcastToThreeIds();
    void fiveNaksThenAck();
    void rejectedPagerId();
    void directLine();
    void accentedLetterAcceptedAtOnce_data();
    void accentedLetterAcceptedAtOnce();
};

void SessionTest::twoMessages()
{
    PageCall call;
    call.numberText = "5551234^PASS";
    call.pagerIds = "1001^1002";
    call.messages = "HELLO THERE^SECOND MESSAGE";
    const SessionOutcome outcome = RunSession(Scenario{}, call);

    QCOMPARE(outcome.code, 0);
    QCOMPARE(outcome.resultText, std::string("Successful."));
    QVERIFY(outcome.portReleased);
    QCOMPARE(Bytes(outcome.line.received),
             Bytes("AT\r"
                   "ATDT5551234\r"
                   "\x1bPG1PASS\r" +
                   TapBlock("1001", "HELLO THERE") + TapBlock("1002", "SECOND MESSAGE") + Eot));
    QCOMPARE(Bytes(outcome.log), Bytes(LogLines({
                                     "Initializing Port",
                                     "COM1:2400,E,7,1",
                                     "Set modem using AT~",
                                     "COM1 IN:\r\nOK\r\n",
                                     "COM1 - Dialing 5551234",
                                     "COM1 IN:\r\nCONNECT 2400\r\n",
                                     "COM1 IN:ID=",
                                     "\x1bPG1\r", // the password stays out of the log
                                     "COM1 IN:\x06\r\x1b[p\r",
                                     "Sending Block 1 to Pager 1001, Msg: HELLO THERE . . .",
                                     "Sending Block 1 to Pager 1002, Msg: SECOND MESSAGE . . .",
                                     "COM1 1002 successful",
                                     "COM1 IN:\x1b\x04\r",
                                     "COM1 IN:\r\nNO CARRIER\r\n",
                                     "Successful Return - Successful.",
                                 })));
}

void SessionTest::blocksOfLongMessages()
{
    PageCall call;
    call.speed = "N9600";
    call.blockLimit = "20";
    call.pagerIds = "1^2^3";
    call.messages = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG^HELLO THERE^"
                    "SECOND MESSAGE IS HERE NOW";
    const SessionOutcome outcome = RunSession(Scenario{}, call);

    QCOMPARE(outcome.code, 0);
    QCOMPARE(Blocks(outcome.line), (QStringList{
                                       "1|THE QUICK BROWN FOX",
                                       "1|CONT:JUMPS OVER THE",
                                       "1|CONT:LAZY DOG",
                                       "2|HELLO THERE",
                                       "3|SECOND MESSAGE",
                                       "3|CONT:IS HERE NOW",
                                   }));
    QVERIFY(outcome.log.find("COM1:9600,N,8,1\r\n") != std::string::npos);
}

void SessionTest::broadcastToThreeIds()
{
    PageCall call;
    call.pagerIds = "1001^1002^1003^";
    call.messages = "Call the office^^";
    const SessionOutcome outcome = RunSession(Scenario{}, call);

    QCOMPARE(outcome.code, 0);
    QCOMPARE(Blocks(outcome.line), (QStringList{
                                       "1001|Call the office",
                                       "1002|Call the office",
                                       "1003|Call the office",
                                   }));
}

void SessionTest::fiveNaksThenAck()
{
    Scenario scenario;
    scenario.blockAnswers.assign(5, BlockAnswer::Nak);
    PageCall call;
    call.pagerIds = "1^2";
    call.messages = "FIRST^SECOND";
    const SessionOutcome outcome = RunSession(scenario, call);

    QCOMPARE(outcome.code, 0);
    QStringList expected(6, QStringLiteral("1|FIRST"));
    expected << QStringLiteral("2|SECOND");
    QCOMPARE(Blocks(outcome.line), expected);
    QCOMPARE(outcome.line.endOfTransactions, 1);
}

void SessionTest::rejectedPagerId()
{
    Scenario scenario;
    scenario.rejectedPagerIds = {"2"};
    PageCall call;
    call.blockLimit = "20";
    call.pagerIds = "1^2^3";
    call.messages = "FIRST^SECOND MESSAGE RUNS OVER TWO BLOCKS^THIRD";
    const SessionOutcome outcome = RunSession(scenario, call);

    const std::string text = "01 Invalid Pager ID's - Bad List: 02 .";
    QCOMPARE(outcome.code, 24);
    QCOMPARE(outcome.resultText, text);
    // The rest of the rejected message is dropped; the next one still goes out.
    QCOMPARE(Blocks(outcome.line), (QStringList{
                                       "1|FIRST",
                                       "2|SECOND MESSAGE",
                                       "3|THIRD",
                                   }));
    QCOMPARE(outcome.line.endOfTransactions, 1);
    QVERIFY(outcome.log.find(LogLines({"COM1 3 successful", text})) != std::string::npos);
    QVERIFY(outcome.log.ends_with(LogLines({"Returning with error - " + text})));
}

void SessionTest::directLine()
{
    // A terminal on the wire prompts only when it gets a CR; the port sends one after its wait.
    Scenario scenario;
    scenario.directLine = true;
    scenario.idPrompt = IdPrompt::OnCarriageReturn;
    PageCall call;
    call.numberText = "DIRECT"; // no "^": the default password (4242 in this test's setting)
    const SessionOutcome outcome = RunSession(scenario, call);

    QCOMPARE(outcome.code, 0);
    QCOMPARE(Bytes(outcome.line.received),
             Bytes("\r\x1bPG14242\r" + TapBlock("1001", "HELLO") + Eot));
    QCOMPARE(Bytes(outcome.log), Bytes(LogLines({
                                     "Initializing Port",
                                     "COM1:2400,E,7,1",
                                     "COM1 IN T/O:",
                                     "Sent a CR",
                                     "COM1 IN:ID=",
                                     "\x1bPG1\r",
                                     "COM1 IN:\x06\r\x1b[p\r",
                                     "Sending Block 1 to Pager 1001, Msg: HELLO . . .",
                                     "COM1 1001 successful",
                                     "COM1 IN:\x1b\x04\r",
                                     "Successful Return - Successful.",
                                 })));
}

void SessionTest::accentedLetterAcceptedAtOnce_data()
{
    QTest::addColumn<QString>("speed");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<QByteArray>("delivered");
    // A 7-bit line delivers the low seven bits of the Latin-1 0xE9; an 8-bit one the byte itself.
    QTest::newRow("7E1") << QStringLiteral("2400") << 7 << QByteArray("Caf\x69 au lait");
    QTest::newRow("8N1") << QStringLiteral("N2400") << 8 << QByteArray("Caf\xe9 au lait");
}

void SessionTest::accentedLetterAcceptedAtOnce()
{
    QFETCH(QString, speed);
    QFETCH(int, dataBits);
    QFETCH(QByteArray, delivered);
    Scenario scenario;
    scenario.dataBits = dataBits;
    PageCall call;
    call.speed = speed.toStdString();
    call.messages = "Caf\xe9 au lait";
    const SessionOutcome outcome = RunSession(scenario, call);

    QCOMPARE(outcome.code, 0);
    QCOMPARE(Blocks(outcome.line),
             QStringList{QStringLiteral("1001|") + QString::fromLatin1(delivered)});
}

QTEST_MAIN(SessionTest)
#include "SessionTest.moc"
