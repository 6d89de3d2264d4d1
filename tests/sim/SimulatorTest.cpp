// The simulator against a small scripted client on the slave side.

#include "LineSimulator.h"
#include "TapFrame.h"

#include <QtTest>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using namespace twsim;

namespace
{

class ScriptedClient
{
public:
    explicit ScriptedClient(const std::string &path)
    {
        fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios settings;
        tcgetattr(fd_, &settings);
        cfmakeraw(&settings);
        tcsetattr(fd_, TCSANOW, &settings);
    }
    ~ScriptedClient() { close(fd_); }

    void Send(const std::string &bytes)
    {
        QCOMPARE(write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }

    // Reads until `expected` has arrived; gives everything read, or what came before the time-out.
    std::string Expect(const std::string &expected, int timeoutMs = 2000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (input_.find(expected) == std::string::npos &&
               std::chrono::steady_clock::now() < end) {
            pollfd line{fd_, POLLIN, 0};
            poll(&line, 1, 10);
            char buffer[256];
            const ssize_t count = read(fd_, buffer, sizeof buffer);
            if (count > 0)
                input_.append(buffer, static_cast<std::size_t>(count));
        }
        std::string taken;
        taken.swap(input_);
        return taken;
    }

private:
    int fd_ = -1;
    std::string input_;
};

bool Contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

class SimulatorTest : public QObject
{
    Q_OBJECT
private slots:
    void checksum_data();
    void checksum();
    void parseRejectsDamagedBlocks();
    void fullCall();
    void dialAnswers_data();
    void dialAnswers();
    void blockAnswersFollowScenario();
};

void SimulatorTest::checksum_data()
{
    QTest::addColumn<QByteArray>("pagerId");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("HI") << QByteArray("123") << QByteArray("HI") << QByteArray("146");
    QTest::newRow("TEST") << QByteArray("123") << QByteArray("TEST") << QByteArray("1?5");
    QTest::newRow("HELLO WORLD") << QByteArray("123") << QByteArray("HELLO WORLD")
                                 << QByteArray("3=1");
    // A byte above 127 counts by its low seven bits (as a signed byte it would give 039).
    QTest::newRow("high byte") << QByteArray("1") << QByteArray("\xE9") << QByteArray("0;9");
}

void SimulatorTest::checksum()
{
    QFETCH(QByteArray, pagerId);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    const std::string block = TapBlock(pagerId.toStdString(), text.toStdString());
    QCOMPARE(QByteArray::fromStdString(block.substr(block.size() - 4, 3)), expected);
    const auto fields = ParseTapBlock(block);
    QVERIFY(fields);
    QCOMPARE(QByteArray::fromStdString(fields->pagerId), pagerId);
    QCOMPARE(QByteArray::fromStdString(fields->text), text);
    QVERIFY(fields->checksumOk);
}

void SimulatorTest::parseRejectsDamagedBlocks()
{
    std::string block = TapBlock("123", "HI");
    block[block.size() - 2] = '0';
    const auto damaged = ParseTapBlock(block);
    QVERIFY(damaged);
    QVERIFY(!damaged->checksumOk);
    QVERIFY(!ParseTapBlock("\x02"
                           "123\r\x03"
                           "146\r"));
    QVERIFY(!ParseTapBlock("HI"));
}

void SimulatorTest::fullCall()
{
    LineSimulator sim(Scenario{});
    ScriptedClient client(sim.slavePath());
    client.Send("ATZ\r");
    QVERIFY(Contains(client.Expect("OK\r\n"), "OK\r\n"));
    client.Send("ATDT5551234\r");
    QVERIFY(Contains(client.Expect("CONNECT"), "\r\nCONNECT"));
    QVERIFY(Contains(client.Expect("ID="), "ID="));
    client.Send("\x1bPG1secret\r");
    QVERIFY(Contains(client.Expect("\x1b[p\r"), "\x1b[p\r"));
    client.Send(TapBlock("1001", "HELLO"));
    QCOMPARE(client.Expect("\x06\r"), std::string("\x06\r"));
    std::string damaged = TapBlock("1001", "CONT:AGAIN");
    damaged[damaged.size() - 2] ^= 1;
    client.Send(damaged);
    QCOMPARE(client.Expect("\x15\r"), std::string("\x15\r"));
    client.Send("\x04\r");
    QVERIFY(Contains(client.Expect("\x1b\x04\r"), "\x1b\x04\r"));
    QVERIFY(Contains(client.Expect("NO CARRIER"), "NO CARRIER"));
    // Back in command mode after the hang-up.
    client.Send("AT\r");
    QVERIFY(Contains(client.Expect("OK\r\n"), "OK\r\n"));

    sim.Stop();
    const SimRecord record = sim.record();
    QCOMPARE(record.modemCommands, (std::vector<std::string>{"ATZ", "ATDT5551234", "AT"}));
    QCOMPARE(record.logons, std::vector<std::string>{"\x1bPG1secret\r"});
    QCOMPARE(record.blocks.size(), std::size_t(2));
    QCOMPARE(record.blocks[0].pagerId, std::string("1001"));
    QCOMPARE(record.blocks[0].text, std::string("HELLO"));
    QVERIFY(record.blocks[0].checksumOk);
    QCOMPARE(record.blocks[1].text, std::string("CONT:AGAIN"));
    QVERIFY(!record.blocks[1].checksumOk);
    QCOMPARE(record.endOfTransactions, 1);
    QVERIFY(Contains(record.received, TapBlock("1001", "HELLO")));
}

void SimulatorTest::dialAnswers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("word");
    QTest::newRow("busy") << int(DialAnswer::Busy) << QByteArray("\r\nBUSY\r\n");
    QTest::newRow("no dial tone") << int(DialAnswer::NoDialTone)
                                  << QByteArray("\r\nNO DIALTONE\r\n");
    QTest::newRow("no answer") << int(DialAnswer::NoAnswer) << QByteArray("\r\nNO ANSWER\r\n");
    QTest::newRow("no carrier") << int(DialAnswer::NoCarrier) << QByteArray("\r\nNO CARRIER\r\n");
    QTest::newRow("silence") << int(DialAnswer::Silence) << QByteArray();
}

void SimulatorTest::dialAnswers()
{
    QFETCH(int, answer);
    QFETCH(QByteArray, word);
    Scenario scenario;
    scenario.dial = DialAnswer(answer);
    scenario.dialDelayMs = 0;
    LineSimulator sim(scenario);
    ScriptedClient client(sim.slavePath());
    client.Send("ATDP123\r");
    const std::string heard = client.Expect(word.isEmpty() ? "\n" : word.toStdString(), 300);
    QCOMPARE(QByteArray::fromStdString(heard), word);
    // Still in command mode: the next command is answered.
    client.Send("AT\r");
    QCOMPARE(client.Expect("OK\r\n"), std::string("\r\nOK\r\n"));
}

void SimulatorTest::blockAnswersFollowScenario()
{
    Scenario scenario;
    scenario.directLine = true;
    scenario.idPrompt = IdPrompt::OnCarriageReturn;
    scenario.blockAnswers = {BlockAnswer::Nak, BlockAnswer::Ack};
    scenario.rejectedPagerIds = {"999"};
    LineSimulator sim(scenario);
    ScriptedClient client(sim.slavePath());
    client.Send("\r");
    QCOMPARE(client.Expect("ID="), std::string("ID="));
    client.Send("\x1bPG1\r");
    client.Expect("\x1b[p\r");
    client.Send(TapBlock("1", "A"));
    QCOMPARE(client.Expect("\r"), std::string("\x15\r"));
    client.Send(TapBlock("999", "A"));
    QCOMPARE(client.Expect("\r"), std::string("\x06\r")); // the list comes before the ids
    client.Send(TapBlock("999", "B"));
    QCOMPARE(client.Expect("\r"), std::string("\x1e\r"));
    client.Send("\x04\r");
    QCOMPARE(client.Expect("\x1b\x04\r"), std::string("\x1b\x04\r"));
    // A direct line has no modem to report the hang-up.
    QCOMPARE(client.Expect("NO CARRIER", 800), std::string());
}

QTEST_GUILESS_MAIN(SimulatorTest)
#include "SimulatorTest.moc"
