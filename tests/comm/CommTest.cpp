// The serial-port calls on a real pseudo-terminal.

#include "Comm.h"

#include "PseudoTerminal.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

using namespace twcomm;

namespace
{

// Waits until the slave has `count` bytes to read (the kernel passes them on a little later).
bool WaitForInput(int id, int count)
{
    // Polls up to 200 times with a pause of one millisecond, so a lacking answer costs a fifth of
    // a second or a little more and then gives false. An error from GetCommError counts as "not
    // yet" and is tried again.
    for (int i = 0; i < 200; ++i) {
        ComStat stat;
        if (GetCommError(id, &stat) >= 0 && stat.inQueue >= count)
            return true;
        usleep(1000);
    }
    return false;
}

// Opens COM1 in a child process; gives the child's OpenComm result.
int OpenInChild()
{
    // A second process is needed to show that the port is closed to other programs too, not just
    // to a second call in this one.
    const pid_t child = fork();
    if (child == 0) {
        const int id = OpenComm("COM1", 1024, 1024);
        // An exit status carries only eight bits without a sign, so an error is passed negated and
        // turned back by the parent: -2 leaves as 2 and returns as -2. Any valid id becomes 0.
        // _exit skips the exit handlers and buffered output that the child inherited from the test
        // program.
        _exit(id >= 0 ? 0 : -id);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // -100 stands for a child that did not exit normally, so it cannot pass for success.
    return WIFEXITED(status) ? -WEXITSTATUS(status) : -100;
}

} // namespace

// Port names are mapped to devices through environment variables, which init() sets anew. Tests
// that open a port close it again at their end, because an open port would be refused to the next
// OpenComm.
class CommTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void badPortNames_data();
    void badPortNames();
    void missingOrUnfitDevices();
    void openIsExclusive();
    void buildCommDcb_data();
    void buildCommDcb();
    void dcbNamesOpenPort();
    void lineSettings();
    void readWrite();
    void flush();
    void modemLines();
    void closedPortIsRefused();

private:
    // Owns the terminal pair of the current test: the port calls use its slave side, and the tests
    // play the modem on its master side.
    std::unique_ptr<twsim::PseudoTerminal> pty_;
};

// Runs before each test function and each data row. COM1 leads to a fresh pseudo-terminal, and
// COM2 loses whatever device an earlier test gave it.
void CommTest::init()
{
    pty_ = std::make_unique<twsim::PseudoTerminal>();
    setenv("TELLWAVE_COM1", pty_->slavePath().c_str(), 1);
    unsetenv("TELLWAVE_COM2");
}

void CommTest::cleanup()
{
    pty_.reset();
}

// The names must match as a whole: a number out of range, another kind of port, text after the
// number and a bare device path are all refused.
void CommTest::badPortNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("COM0") << QByteArray("COM0");
    QTest::newRow("COM5") << QByteArray("COM5");
    QTest::newRow("LPT1") << QByteArray("LPT1");
    QTest::newRow("trailing text") << QByteArray("COM1x");
    QTest::newRow("path") << QByteArray("/dev/ttyS0");
}

void CommTest::badPortNames()
{
    QFETCH(QByteArray, name);
    QCOMPARE(OpenComm(name.constData(), 1024, 1024), IE_BADID);
    QCOMPARE(OpenComm(nullptr, 1024, 1024), IE_BADID);
}

// A name can be well formed and still lead nowhere usable. COM2 is pointed first at a path that
// does not exist and then at an ordinary file, and both must give the same error as a bad name.
void CommTest::missingOrUnfitDevices()
{
    QTemporaryDir dir;
    setenv("TELLWAVE_COM2", qPrintable(dir.filePath(QStringLiteral("nothing"))), 1);
    QCOMPARE(OpenComm("COM2", 1024, 1024), IE_BADID);

    const QString plain = dir.filePath(QStringLiteral("plain"));
    QFile file(plain);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Opening for writing has created the file; from here on it only has to exist.
    file.close();
    setenv("TELLWAVE_COM2", qPrintable(plain), 1);
    QCOMPARE(OpenComm("COM2", 1024, 1024), IE_BADID);

    // Lower case and a colon name the same port.
    const int id = OpenComm("com1:", 1024, 1024);
    QVERIFY(id >= 0);
    QCOMPARE(CloseComm(id), 0);
}

// The port is claimed by device and not by name, and the claim must hold within this process,
// through a symbolic link and against another process.
void CommTest::openIsExclusive()
{
    const int id = OpenComm("COM1", 1024, 1024);
    QVERIFY(id >= 0);
    QCOMPARE(OpenComm("COM1", 1024, 1024), IE_OPEN);

    // Another name for the same device is the same device.
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("modem"));
    QVERIFY(QFile::link(QString::fromStdString(pty_->slavePath()), link));
    setenv("TELLWAVE_COM2", qPrintable(link), 1);
    QCOMPARE(OpenComm("COM2", 1024, 1024), IE_OPEN);

    QCOMPARE(OpenInChild(), IE_OPEN);
    QCOMPARE(CloseComm(id), 0);
    // The child gets the port as soon as it is closed here, and its own claim ends with its
    // process, so the open below can succeed.
    QCOMPARE(OpenInChild(), 0);

    // Opening through the link works now, which shows that COM2 was refused above for being in use
    // and not for being a link.
    const int again = OpenComm("COM2", 1024, 1024);
    QVERIFY(again >= 0);
    QCOMPARE(CloseComm(again), 0);
}

// The zeros in the refused rows are fillers that the test never compares, as it returns before
// fetching them. The accepted rows cover each parity, each number of stop bits, lower case and
// blanks around the values.
void CommTest::buildCommDcb_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<uint>("baudRate");
    QTest::addColumn<int>("parity");
    QTest::addColumn<int>("byteSize");
    QTest::addColumn<int>("stopBits");
    QTest::newRow("even 7") << QByteArray("COM2:2400,E,7,1") << 0 << 2400u << int(EVENPARITY) << 7
                            << int(ONESTOPBIT);
    QTest::newRow("none 8") << QByteArray("COM1:9600,N,8,1") << 0 << 9600u << int(NOPARITY) << 8
                            << int(ONESTOPBIT);
    QTest::newRow("lower case, blanks") << QByteArray("com3: 1200 , o , 8 , 2") << 0 << 1200u
                                        << int(ODDPARITY) << 8 << int(TWOSTOPBITS);
    QTest::newRow("mark 1.5") << QByteArray("COM4:300,M,5,1.5") << 0 << 300u << int(MARKPARITY) << 5
                              << int(ONE5STOPBITS);
    QTest::newRow("space") << QByteArray("COM1:19200,S,6,1") << 0 << 19200u << int(SPACEPARITY) << 6
                           << int(ONESTOPBIT);
    QTest::newRow("zero speed") << QByteArray("COM1:0,E,7,1") << -1 << 0u << 0 << 0 << 0;
    QTest::newRow("negative speed") << QByteArray("COM1:-2400,E,7,1") << -1 << 0u << 0 << 0 << 0;
    QTest::newRow("speed too big")
        << QByteArray("COM1:99999999999,E,7,1") << -1 << 0u << 0 << 0 << 0;
    QTest::newRow("bad parity") << QByteArray("COM1:2400,X,7,1") << -1 << 0u << 0 << 0 << 0;
    QTest::newRow("9 data bits") << QByteArray("COM1:2400,E,9,1") << -1 << 0u << 0 << 0 << 0;
    QTest::newRow("3 stop bits") << QByteArray("COM1:2400,E,7,3") << -1 << 0u << 0 << 0 << 0;
    QTest::newRow("field missing") << QByteArray("COM1:2400,E,7") << -1 << 0u << 0 << 0 << 0;
    QTest::newRow("field too many") << QByteArray("COM1:2400,E,7,1,1") << -1 << 0u << 0 << 0 << 0;
    QTest::newRow("no colon") << QByteArray("COM1 2400,E,7,1") << -1 << 0u << 0 << 0 << 0;
    QTest::newRow("bad port") << QByteArray("COM9:2400,E,7,1") << -1 << 0u << 0 << 0 << 0;
    QTest::newRow("empty") << QByteArray("") << -1 << 0u << 0 << 0 << 0;
}

void CommTest::buildCommDcb()
{
    QFETCH(QByteArray, text);
    QFETCH(int, result);
    Dcb dcb;
    // A marker that no row uses as a speed, so a refused text that still wrote to the block would
    // be noticed.
    dcb.baudRate = 77;
    QCOMPARE(BuildCommDCB(text.constData(), &dcb), result);
    if (result != 0) {
        QCOMPARE(dcb.baudRate, 77u); // a refused text leaves the block alone
        return;
    }
    QFETCH(uint, baudRate);
    QFETCH(int, parity);
    QFETCH(int, byteSize);
    QFETCH(int, stopBits);
    QCOMPARE(dcb.baudRate, baudRate);
    // The columns are declared as int, and QCOMPARE wants the same type on both sides, hence the
    // casts.
    QCOMPARE(int(dcb.parity), parity);
    QCOMPARE(int(dcb.byteSize), byteSize);
    QCOMPARE(int(dcb.stopBits), stopBits);
    // No port is open in this test, so even a valid text finds no id to fill in.
    QCOMPARE(dcb.id, -1);
}

// BuildCommDCB looks up the port named in the text: an open one puts its id into the block, and
// one that is not open gives -1, replacing the id left by the call before.
void CommTest::dcbNamesOpenPort()
{
    const int id = OpenComm("COM1", 1024, 1024);
    QVERIFY(id >= 0);
    Dcb dcb;
    QCOMPARE(BuildCommDCB("COM1:2400,E,7,1", &dcb), 0);
    QCOMPARE(dcb.id, id);
    QCOMPARE(BuildCommDCB("COM2:2400,E,7,1", &dcb), 0);
    QCOMPARE(dcb.id, -1);
    QCOMPARE(CloseComm(id), 0);
}

void CommTest::lineSettings()
{
    const int id = OpenComm("COM1", 1024, 1024);
    QVERIFY(id >= 0);
    Dcb dcb;
    QCOMPARE(BuildCommDCB("COM1:2400,E,7,1", &dcb), 0);
    // A pseudo-terminal cannot carry 7 bits with parity; that must not fail, the second time
    // either.
    QCOMPARE(SetCommState(&dcb), 0);
    // The repeated call covers setting a line that already has these settings.
    QCOMPARE(SetCommState(&dcb), 0);
    Dcb current;
    QCOMPARE(GetCommState(id, &current), 0);
    QCOMPARE(current.id, id);
    QCOMPARE(current.baudRate, 2400u);
    // The settings are reported as they were asked for, even though the pseudo-terminal cannot
    // carry them.
    QCOMPARE(int(current.byteSize), 7);
    QCOMPARE(int(current.parity), int(EVENPARITY));

    QCOMPARE(BuildCommDCB("COM1:9600,N,8,1", &dcb), 0);
    QCOMPARE(SetCommState(&dcb), 0);
    QCOMPARE(GetCommState(id, &current), 0);
    QCOMPARE(current.baudRate, 9600u);
    QCOMPARE(int(current.byteSize), 8);

    // Each case starts from a copy of the accepted block and spoils a single field, so the error
    // can come from that field alone. The copy also keeps the id, by which SetCommState finds the
    // port.
    Dcb odd = dcb;
    odd.baudRate = 12345;
    QCOMPARE(SetCommState(&odd), IE_BAUDRATE);
    odd = dcb;
    odd.byteSize = 9;
    QCOMPARE(SetCommState(&odd), IE_BYTESIZE);
    odd = dcb;
    odd.parity = 9;
    QCOMPARE(SetCommState(&odd), IE_DEFAULT);
    odd = dcb;
    odd.stopBits = ONE5STOPBITS; // only with 5 data bits
    QCOMPARE(SetCommState(&odd), IE_DEFAULT);
    // A refused block changes nothing.
    QCOMPARE(GetCommState(id, &current), 0);
    // 12345 or any other refused value would show here if a block were applied before it had been
    // checked in full.
    QCOMPARE(current.baudRate, 9600u);

    QCOMPARE(CloseComm(id), 0);
}

void CommTest::readWrite()
{
    const int id = OpenComm("COM1", 1024, 1024);
    QVERIFY(id >= 0);
    char buffer[16];
    // Reading an empty line gives 0 at once instead of waiting for input.
    QCOMPARE(ReadComm(id, buffer, sizeof buffer), 0);

    // Seven characters and the carriage return make eight bytes.
    QCOMPARE(WriteComm(id, "ATDT123\r", 8), 8);
    QCOMPARE(pty_->ReadWritten(8), std::string("ATDT123\r"));
    ComStat stat;
    QVERIFY(GetCommError(id, &stat) >= 0);
    QCOMPARE(stat.outQueue, 0); // a pseudo-terminal hands its output on at once

    // Raw line: CR, NUL and high bytes arrive as sent.
    const QByteArray answer("OK\r\n\0\xff", 6);
    // The length is given outright because the answer contains a NUL, at which a length taken from
    // the text would stop. It is written to the master side, as a modem would send it.
    QCOMPARE(write(pty_->masterFd(), answer.constData(), answer.size()), ssize_t(answer.size()));
    QVERIFY(WaitForInput(id, answer.size()));
    // Takes the answer in two parts: 2 of its 6 bytes leave 4 in the queue, and the next read
    // returns those 4 although the buffer has room for 16.
    QCOMPARE(ReadComm(id, buffer, 2), 2);
    QCOMPARE(QByteArray(buffer, 2), QByteArray("OK"));
    QVERIFY(GetCommError(id, &stat) >= 0);
    QCOMPARE(stat.inQueue, 4);
    QCOMPARE(ReadComm(id, buffer, sizeof buffer), 4);
    QCOMPARE(QByteArray(buffer, 4), answer.mid(2));
    QCOMPARE(ReadComm(id, buffer, sizeof buffer), 0);
    QCOMPARE(CloseComm(id), 0);
}

void CommTest::flush()
{
    const int id = OpenComm("COM1", 1024, 1024);
    QVERIFY(id >= 0);
    QCOMPARE(write(pty_->masterFd(), "stale", 5), ssize_t(5));
    // Without this wait the flush could run before the bytes arrive, and they would turn up
    // afterwards.
    QVERIFY(WaitForInput(id, 5));
    // Queue 1 is the input and queue 0 the output; any other number, such as the 2 below, is an
    // error.
    QCOMPARE(FlushComm(id, 1), 0);
    char buffer[8];
    QCOMPARE(ReadComm(id, buffer, sizeof buffer), 0);

    // Bytes already taken from the driver but not yet read go too.
    QCOMPARE(write(pty_->masterFd(), "stale", 5), ssize_t(5));
    QVERIFY(WaitForInput(id, 5));
    // Reading one byte of "stale" leaves four behind, and the flush must drop those wherever they
    // are held.
    QCOMPARE(ReadComm(id, buffer, 1), 1);
    QCOMPARE(FlushComm(id, 1), 0);
    ComStat stat;
    QVERIFY(GetCommError(id, &stat) >= 0);
    QCOMPARE(stat.inQueue, 0);
    QCOMPARE(ReadComm(id, buffer, sizeof buffer), 0);
    QCOMPARE(FlushComm(id, 0), 0);
    QVERIFY(FlushComm(id, 2) < 0);
    QCOMPARE(CloseComm(id), 0);
}

void CommTest::modemLines()
{
    const int id = OpenComm("COM1", 1024, 1024);
    QVERIFY(id >= 0);
    // A pseudo-terminal has no real modem lines behind it, yet setting and clearing them must
    // still report success. An unknown function number must not.
    for (int function : {SETDTR, SETRTS, CLRDTR, CLRRTS})
        QCOMPARE(EscapeCommFunction(id, function), 0L);
    QVERIFY(EscapeCommFunction(id, 99) < 0);
    QCOMPARE(CloseComm(id), 0);
}

// After CloseComm the old id is worthless: each call given it must answer IE_NOPEN, a second
// CloseComm included.
void CommTest::closedPortIsRefused()
{
    const int id = OpenComm("COM1", 1024, 1024);
    QVERIFY(id >= 0);
    QCOMPARE(CloseComm(id), 0);
    char buffer[4];
    Dcb dcb;
    // SetCommState takes no id argument and reads it from the block, so the closed id is put there
    // by hand.
    dcb.id = id;
    ComStat stat;
    QCOMPARE(CloseComm(id), IE_NOPEN);
    QCOMPARE(ReadComm(id, buffer, 4), IE_NOPEN);
    QCOMPARE(WriteComm(id, "x", 1), IE_NOPEN);
    QCOMPARE(GetCommError(id, &stat), IE_NOPEN);
    QCOMPARE(SetCommState(&dcb), IE_NOPEN);
    QCOMPARE(GetCommState(id, &dcb), IE_NOPEN);
    QCOMPARE(FlushComm(id, 1), IE_NOPEN);
    QCOMPARE(EscapeCommFunction(id, SETDTR), long(IE_NOPEN));
    // An id that could never have been given out is refused in the same way as a closed one.
    QCOMPARE(ReadComm(-5, buffer, 4), IE_NOPEN);
}

// Nothing here needs a window, so the test runs on a core application without a display.
QTEST_GUILESS_MAIN(CommTest)
#include "CommTest.moc"
