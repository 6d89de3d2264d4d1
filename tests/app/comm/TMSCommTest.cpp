// The serial-port component on a real pseudo-terminal mapped to COM3.

#include "app/comm/TMSComm.h"

#include "Comm.h"
#include "CommNotification.h"
#include "PseudoTerminal.h"

#include <QTimer>
#include <QtTest>
#include <cstdlib>

using namespace twcomm;

namespace
{

// Reads the settings back through the port's handle instead of asking the component for its
// properties, so a comparison shows what reached the line. The component must be open, since a
// closed one has no valid handle to pass.
Dcb StateOf(const TMSComm &comm)
{
    Dcb dcb;
    GetCommState(comm.Handle(), &dcb);
    return dcb;
}

} // namespace

// QtTest calls init and cleanup around each test function and around each data row, so every case
// runs on a pseudo-terminal of its own. COM3 is the only port mapped here, which is why the tests
// that open a port select number 3 first.
class TMSCommTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void valuesAtCreation();
    void openFailureTexts_data();
    void openFailureTexts();
    void commFailureTexts_data();
    void commFailureTexts();
    void heldPortIsAlreadyOpen();
    void settingsReachTheOpenPort();
    void flowControlReplacesTheHandshake();
    void writeIsBoundByTxBufSize();
    void writeRunsTheEventLoop();
    void fewBytesRaiseOnReceive();
    void watchedEvents();
    void notificationsComparedAsAWhole_data();
    void notificationsComparedAsAWhole();

private:
    // The far end of the line: Put sends bytes towards the port, and ReadWritten returns what the
    // port has sent out.
    std::unique_ptr<twsim::PseudoTerminal> pty_;
};

void TMSCommTest::init()
{
    pty_ = std::make_unique<twsim::PseudoTerminal>();
    // Must be set before a test opens COM3. The last argument replaces the value left by the case
    // before, whose terminal is gone by now.
    setenv("TELLWAVE_COM3", pty_->slavePath().c_str(), 1);
}

void TMSCommTest::cleanup()
{
    pty_.reset();
}

// No port is opened here. The int casts give both sides of QCOMPARE the same type, which it
// demands, and make small integers print as numbers.
void TMSCommTest::valuesAtCreation()
{
    TMSComm comm;
    QCOMPARE(comm.Version(), 1.0f);
    QCOMPARE(int(comm.Port()), 2);
    QCOMPARE(comm.BaudRate(), TMSComm::br9600);
    QCOMPARE(comm.ParityBits(), TMSComm::pbNone);
    QCOMPARE(comm.DataBits(), TMSComm::dbEight);
    QCOMPARE(comm.StopBits(), TMSComm::sbOne);
    QCOMPARE(comm.FlowControl(), TMSComm::fcNone);
    QCOMPARE(int(comm.TxBufSize()), 2048);
    QCOMPARE(int(comm.RxBufSize()), 2048);
    QCOMPARE(int(comm.RxFullCount()), 512);
    QCOMPARE(int(comm.TxLowCount()), 512);
    QCOMPARE(int(comm.Events()), 0);
    QCOMPARE(int(comm.Handle()), -1);
    QVERIFY(comm.ErrorText().isEmpty());
    QVERIFY(!comm.OnReceive && !comm.OnCommEvent && !comm.OnTransmitLow);
}

// The last two rows have no text of their own: -7 lies in the gap between -5 and -10, and -13 is
// just past the last known code. Both fall back to a text with the number in it.
void TMSCommTest::openFailureTexts_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("IE_BADID") << -1 << "Device identifier is invalid or unsupported";
    QTest::newRow("IE_OPEN") << -2 << "Device is already open.";
    QTest::newRow("IE_NOPEN") << -3 << "Device is not open.";
    QTest::newRow("IE_MEMORY") << -4 << "Cannot allocate queues.";
    QTest::newRow("IE_DEFAULT") << -5 << "Default parameters are in error.";
    QTest::newRow("IE_HARDWARE") << -10 << "Hardware not available (locked by another device).";
    QTest::newRow("IE_BYTESIZE") << -11 << "Specified byte size is invalid.";
    QTest::newRow("IE_BAUDRATE") << -12 << "Device baud rate is unsupported.";
    QTest::newRow("-7") << -7 << "Open error -7";
    QTest::newRow("-13") << -13 << "Open error -13";
}

void TMSCommTest::openFailureTexts()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(TMSComm::OpenFailureText(value), text);
}

// Each named error is a single bit, but the text is chosen by the whole word. Word 3 is 1 and 2
// together and gives "General error 3", not the text of either bit; 0 takes the same fallback.
void TMSCommTest::commFailureTexts_data()
{
    // The column type is uint, so the values below need their u suffix: QtTest refuses a value
    // whose type differs from its column's.
    QTest::addColumn<uint>("word");
    QTest::addColumn<QString>("text");
    QTest::newRow("CE_RXOVER") << 1u << "Receive buffer overflow.";
    QTest::newRow("CE_OVERRUN") << 2u << "Character was overwritten before it could be retrieved.";
    QTest::newRow("CE_RXPARITY") << 4u << "Hardware detected a parity error.";
    QTest::newRow("CE_FRAME") << 8u << "Hardware detected a framing error.";
    QTest::newRow("CE_BREAK") << 16u << "Hardware detected a break condition.";
    QTest::newRow("CE_CTSTO") << 32u << "CTS (clear-to-send) timeout.";
    QTest::newRow("CE_DSRTO") << 64u << "DSR (data-set-ready) timeout.";
    QTest::newRow("CE_RLSDTO") << 128u << "RLSD (receive-line-signal-detect) timeout.";
    QTest::newRow("CE_TXFULL") << 256u << "Transmit buffer overflow.";
    QTest::newRow("CE_PTO") << 512u << "Timeout during communication with parallel device.";
    QTest::newRow("CE_IOE") << 1024u << "I/O error during communication with parallel device.";
    QTest::newRow("CE_DNS") << 2048u << "Parallel device was not selected.";
    QTest::newRow("CE_OOP") << 4096u << "Parallel device is out of paper.";
    QTest::newRow("CE_MODE") << 32768u << "Requested mode is not supported";
    QTest::newRow("combination") << 3u << "General error 3";
    QTest::newRow("none") << 0u << "General error 0";
}

void TMSCommTest::commFailureTexts()
{
    QFETCH(uint, word);
    QFETCH(QString, text);
    QCOMPARE(TMSComm::CommFailureText(word), text);
}

// COM3 is first taken by a plain OpenComm, so the component's own Open must fail. The test then
// uses the component without a port, frees COM3 and opens it for real.
void TMSCommTest::heldPortIsAlreadyOpen()
{
    const int held = OpenComm("COM3", 1024, 1024);
    QVERIFY(held >= 0);
    TMSComm comm;
    comm.SetPort(3);
    QCOMPARE(int(comm.Open()), IE_OPEN);
    QCOMPARE(comm.ErrorText(), QStringLiteral("Device is already open."));
    QVERIFY(comm.Handle() < 0);

    // Without a port, reading, writing and closing touch nothing.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    // Two bytes wait on the line, so a Read that reached the port would have something to take.
    // The x filling of the buffer shows that it did not.
    QVERIFY(pty_->Put("OK"));
    comm.Read(buffer, 4);
    QCOMPARE(QByteArray(buffer, 4), QByteArray("xxxx"));
    comm.Write("AT\r", 3);
    comm.Close();
    comm.Close();
    QVERIFY(QByteArray::fromStdString(pty_->ReadWritten(1)).isEmpty());
    char held2[2];
    QCOMPARE(ReadComm(held, held2, 2), 2); // the holder's port was not touched
    // The holder has to let go before the component can open the same port.
    QCOMPARE(CloseComm(held), 0);

    // A success leaves the last failure's text.
    QVERIFY(comm.Open() >= 0);
    QCOMPARE(comm.ErrorText(), QStringLiteral("Device is already open."));
    comm.Close();
    QCOMPARE(int(comm.Handle()), -1);

    // The port was closed above, so this failure comes from the number alone and not from a port
    // in use.
    comm.SetPort(0);
    QCOMPARE(int(comm.Open()), IE_BADID);
}

// Before Open a setter only stores its value, and Open applies it. On an open port the line
// settings take effect at once, while port number and receive queue size wait for the next Open.
void TMSCommTest::settingsReachTheOpenPort()
{
    TMSComm comm;
    comm.SetPort(3);
    comm.SetBaudRate(TMSComm::br1200);
    QVERIFY(comm.Open() >= 0);
    QCOMPARE(StateOf(comm).baudRate, 1200u); // applied by Open
    QCOMPARE(int(StateOf(comm).byteSize), 8);

    comm.SetBaudRate(TMSComm::br2400);
    comm.SetParityBits(TMSComm::pbEven);
    comm.SetDataBits(TMSComm::dbSeven);
    comm.SetStopBits(TMSComm::sbTwo);
    // Read once after all four setters, so each of them must also leave alone what the earlier
    // ones set.
    const Dcb dcb = StateOf(comm);
    QCOMPARE(dcb.baudRate, 2400u);
    QCOMPARE(int(dcb.parity), int(EVENPARITY));
    QCOMPARE(int(dcb.byteSize), 7);
    QCOMPARE(int(dcb.stopBits), int(TWOSTOPBITS));
    // A speed the line does not have is not reported and changes nothing.
    comm.SetBaudRate(TMSComm::br14400);
    QCOMPARE(StateOf(comm).baudRate, 2400u);
    QVERIFY(comm.ErrorText().isEmpty());

    // Port and queue size wait for the next Open; it closes the open port first.
    const std::int16_t handle = comm.Handle();
    comm.SetPort(4);
    comm.SetRxBufSize(64);
    QCOMPARE(comm.Handle(), handle);
    // Back to the mapped port; the 4 served only to show that changing the number leaves the open
    // handle as it is.
    comm.SetPort(3);
    QVERIFY(comm.Open() >= 0);
    // 100 bytes go to a queue of 64. The read below asks for 100 and gets 64, which shows that the
    // second Open took the new size.
    QVERIFY(pty_->Put(std::string(100, 'z')));
    QTest::qWait(100);
    char buffer[100];
    QCOMPARE(ReadComm(comm.Handle(), buffer, 100), 64);
}

// Checks all four flags after each change: a new mode must switch the former one off, not add to
// it. The first mode is applied by Open, the other two on the open port.
void TMSCommTest::flowControlReplacesTheHandshake()
{
    TMSComm comm;
    comm.SetPort(3);
    comm.SetFlowControl(TMSComm::fcXONXOFF);
    QVERIFY(comm.Open() >= 0);
    Dcb dcb = StateOf(comm);
    QVERIFY(dcb.outX && dcb.inX && !dcb.outxCtsFlow && !dcb.rtsFlow);
    comm.SetFlowControl(TMSComm::fcRTSCTS);
    dcb = StateOf(comm);
    QVERIFY(!dcb.outX && !dcb.inX && dcb.outxCtsFlow && dcb.rtsFlow);
    comm.SetFlowControl(TMSComm::fcNone);
    dcb = StateOf(comm);
    QVERIFY(!dcb.outX && !dcb.inX && !dcb.outxCtsFlow && !dcb.rtsFlow);
}

// The limit is inclusive and a write is all or nothing. With a size of 16, 17 bytes set the error
// text and send nothing, not even the first 16, while 16 bytes go out whole.
void TMSCommTest::writeIsBoundByTxBufSize()
{
    TMSComm comm;
    comm.SetPort(3);
    QVERIFY(comm.Open() >= 0);
    comm.SetTxBufSize(16); // the bound holds at once
    comm.Write("0123456789ABCDEFG", 17);
    QCOMPARE(comm.ErrorText(), QStringLiteral("write larger than transmit buffer size"));
    QVERIFY(QByteArray::fromStdString(pty_->ReadWritten(1)).isEmpty());
    comm.Write("0123456789ABCDEF", 16);
    QCOMPARE(QByteArray::fromStdString(pty_->ReadWritten(16)), QByteArray("0123456789ABCDEF"));

    // A queue above 32767 bytes still has room.
    comm.SetTxBufSize(65535);
    comm.Write("AT\r", 3);
    QCOMPARE(QByteArray::fromStdString(pty_->ReadWritten(3)), QByteArray("AT\r"));
}

// A zero timer fires only when events are processed, and the test runs no loop itself. Finding ran
// set right after Write therefore shows that Write processed them before it returned.
void TMSCommTest::writeRunsTheEventLoop()
{
    TMSComm comm;
    comm.SetPort(3);
    QVERIFY(comm.Open() >= 0);
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    comm.Write("AT\r", 3);
    QVERIFY(ran);

    // A handler that closes the port during the wait ends the Write without sending.
    QTimer::singleShot(0, [&comm] { comm.Close(); });
    comm.Write("ATZ\r", 4);
    // Asks for up to 8 bytes. The first Write's three are still there to be read, and nothing of
    // "ATZ" follows them.
    QCOMPARE(QByteArray::fromStdString(pty_->ReadWritten(8)), QByteArray("AT\r"));
}

// Six bytes are far below the RxFullCount of 1024, yet OnReceive must still be raised, with 6 as
// its count.
void TMSCommTest::fewBytesRaiseOnReceive()
{
    TMSComm comm;
    comm.SetPort(3);
    comm.SetRxFullCount(1024);
    QByteArray received;
    std::vector<int> counts;
    comm.OnReceive = [&](TMSComm &sender, std::uint16_t count) {
        // On failure QCOMPARE returns from this handler only; the test function itself goes on.
        QCOMPARE(&sender, &comm);
        counts.push_back(count);
        for (int i = 0; i < count; ++i) {
            char byte = 0;
            sender.Read(&byte, 1);
            received += byte;
        }
    };
    QVERIFY(comm.Open() >= 0);
    QVERIFY(pty_->Put("\r\nOK\r\n"));
    QTRY_COMPARE(received, QByteArray("\r\nOK\r\n"));
    // One call for all six bytes: reading them one at a time inside the handler raised no further
    // call.
    QCOMPARE(counts, std::vector<int>{6});
    QVERIFY(comm.ErrorText().isEmpty());
}

// Two events are watched but only a character arrives, so the set handed over holds ceRxChar and
// not ceRing.
void TMSCommTest::watchedEvents()
{
    TMSComm comm;
    comm.SetPort(3);
    std::vector<TMSComm::TCommEvents> raised;
    comm.OnCommEvent = [&raised](TMSComm &, TMSComm::TCommEvents events) {
        raised.push_back(events);
    };
    QVERIFY(comm.Open() >= 0);
    comm.SetEvents(TMSComm::eventBit(TMSComm::ceRxChar) | TMSComm::eventBit(TMSComm::ceRing));
    QVERIFY(pty_->Put("A"));
    QTRY_COMPARE(raised.size(), std::size_t(1));
    QCOMPARE(raised.front(), TMSComm::eventBit(TMSComm::ceRxChar));
}

// Each row gives a notification word and how often each of the three handlers must run. Two known
// bits together match none of them, because the word is not taken apart into bits.
void TMSCommTest::notificationsComparedAsAWhole_data()
{
    QTest::addColumn<int>("codes");
    QTest::addColumn<int>("receives");
    QTest::addColumn<int>("commEvents");
    QTest::addColumn<int>("transmitLows");
    QTest::newRow("CN_RECEIVE") << int(CN_RECEIVE) << 1 << 0 << 0;
    // No watched event happened: the event still comes, with an empty set.
    QTest::newRow("CN_EVENT") << int(CN_EVENT) << 0 << 1 << 0;
    QTest::newRow("CN_TRANSMIT") << int(CN_TRANSMIT) << 0 << 0 << 1;
    QTest::newRow("CN_RECEIVE and CN_EVENT") << int(CN_RECEIVE | CN_EVENT) << 0 << 0 << 0;
    QTest::newRow("unknown") << 8 << 0 << 0 << 0;
}

void TMSCommTest::notificationsComparedAsAWhole()
{
    QFETCH(int, codes);
    QFETCH(int, receives);
    QFETCH(int, commEvents);
    QFETCH(int, transmitLows);
    TMSComm comm;
    comm.SetPort(3);
    int r = 0, e = 0, t = 0;
    // Starts with all bits set, so an empty set passed by the handler can be told from a handler
    // that never ran.
    TMSComm::TCommEvents set = 0xFFFF;
    comm.OnReceive = [&r](TMSComm &, std::uint16_t) { ++r; };
    comm.OnCommEvent = [&e, &set](TMSComm &, TMSComm::TCommEvents events) {
        ++e;
        set = events;
    };
    comm.OnTransmitLow = [&t](TMSComm &, std::uint16_t) { ++t; };
    QVERIFY(comm.Open() >= 0);
    CommNotifyEvent notification(comm.Handle(), std::uint16_t(codes));
    // Sent straight to the component, so no traffic on the line is needed. sendEvent delivers
    // before it returns and does not take ownership, so the event may live on the stack and the
    // counters can be read at once.
    QCoreApplication::sendEvent(&comm, &notification);
    QCOMPARE(r, receives);
    QCOMPARE(e, commEvents);
    QCOMPARE(t, transmitLows);
    if (commEvents)
        QCOMPARE(int(set), 0);
}

QTEST_GUILESS_MAIN(TMSCommTest)
#include "TMSCommTest.moc"
