// Line settings for a real port, where every setting must reach the driver and be checked.
// No serial hardware is needed: the translation and the check work on termios values.

#include "LineSettings.h"

#include <QtTest>

using namespace twcomm;

// Converts serial settings between a Dcb and a termios and compares what was asked for with what a
// driver reports. A Dcb is filled by BuildCommDCB or by hand, ApplyToTermios writes it into a
// termios, and CheckTermios or DcbFromTermios may then read that termios. The bool argument of
// ApplyToTermios and CheckTermios picks the looser rules of a pseudo-terminal. Slots with a _data
// partner run once for each row it adds. The structures are locals, so no settings pass from one
// test to the next.
class LineSettingsTest : public QObject
{
    Q_OBJECT
private slots:
    void realPortFlags_data();
    void realPortFlags();
    void refusedValues_data();
    void refusedValues();
    void driverThatIgnoresASetting();
    void pseudoTerminalKeepsItsCharacterSize();
    void handshake_data();
    void handshake();
};

// The flag constants are cast to uint because Qt Test requires a streamed value to have exactly
// the type of its column.
void LineSettingsTest::realPortFlags_data()
{
    QTest::addColumn<QByteArray>("definition");
    QTest::addColumn<uint>("size");
    QTest::addColumn<uint>("parity");
    QTest::addColumn<bool>("twoStopBits");
    QTest::addColumn<uint>("speed");
    QTest::newRow("2400 E 7 1") << QByteArray("COM1:2400,E,7,1") << uint(CS7) << uint(PARENB)
                                << false << uint(B2400);
    QTest::newRow("9600 N 8 1") << QByteArray("COM1:9600,N,8,1") << uint(CS8) << 0u << false
                                << uint(B9600);
    QTest::newRow("300 O 7 2") << QByteArray("COM1:300,O,7,2") << uint(CS7) << uint(PARENB | PARODD)
                               << true << uint(B300);
    // Mark and space parity both need CMSPAR beside PARENB. PARODD then tells them apart: set for
    // mark, clear for space.
    QTest::newRow("1200 M 8 1") << QByteArray("COM1:1200,M,8,1") << uint(CS8)
                                << uint(PARENB | PARODD | CMSPAR) << false << uint(B1200);
    QTest::newRow("1200 S 6 1") << QByteArray("COM1:1200,S,6,1") << uint(CS6)
                                << uint(PARENB | CMSPAR) << false << uint(B1200);
    // termios has no flag for 1.5 stop bits, so CSTOPB is expected, as for two. This goes with
    // five data bits; refusedValues expects the same stop bits to be rejected with eight.
    QTest::newRow("110 N 5 1.5") << QByteArray("COM1:110,N,5,1.5") << uint(CS5) << 0u << true
                                 << uint(B110);
}

void LineSettingsTest::realPortFlags()
{
    QFETCH(QByteArray, definition);
    QFETCH(uint, size);
    QFETCH(uint, parity);
    QFETCH(bool, twoStopBits);
    QFETCH(uint, speed);
    Dcb dcb;
    QCOMPARE(BuildCommDCB(definition.constData(), &dcb), 0);
    termios settings{};
    // Parity and CSTOPB start switched on, so a translation that just adds bits fails. For "9600 N
    // 8 1" PARENB, PARODD and CSTOPB must all be cleared.
    settings.c_cflag = CS8 | PARENB | PARODD | CSTOPB | CREAD | CLOCAL; // whatever was there before
    QCOMPARE(ApplyToTermios(dcb, false, &settings), 0);
    QCOMPARE(uint(settings.c_cflag & CSIZE), size);
    QCOMPARE(uint(settings.c_cflag & (PARENB | PARODD | CMSPAR)), parity);
    QCOMPARE(bool(settings.c_cflag & CSTOPB), twoStopBits);
    // INPCK makes the driver check parity on input, so it has to follow the parity setting: on for
    // E, off for N.
    QCOMPARE(bool(settings.c_iflag & INPCK), parity != 0);
    QCOMPARE(uint(cfgetospeed(&settings)), speed);
    // termios keeps an input speed beside the output speed, and both must be set.
    QCOMPARE(uint(cfgetispeed(&settings)), speed);
    QVERIFY(settings.c_cflag & CLOCAL); // other flags stay

    // What the driver reports back reads as the same block.
    const Dcb back = DcbFromTermios(settings);
    QCOMPARE(back.baudRate, dcb.baudRate);
    QCOMPARE(back.byteSize, dcb.byteSize);
    QCOMPARE(back.parity, dcb.parity);
    // CSTOPB is ambiguous on its own. With CS5 it must read back as the 1.5 of the "110" row, with
    // CS7 as the 2 of the "300" row.
    QCOMPARE(back.stopBits, dcb.stopBits);
}

void LineSettingsTest::refusedValues_data()
{
    QTest::addColumn<uint>("baudRate");
    QTest::addColumn<int>("byteSize");
    QTest::addColumn<int>("parity");
    QTest::addColumn<int>("stopBits");
    QTest::addColumn<int>("result");
    // Speed 0 would hang the line up rather than set a speed.
    QTest::newRow("speed 0") << 0u << 8 << int(NOPARITY) << int(ONESTOPBIT) << IE_BAUDRATE;
    // termios has no speed constant for 14400, so the number cannot be translated and must be
    // refused instead of rounded to a neighbour.
    QTest::newRow("speed 14400") << 14400u << 8 << int(NOPARITY) << int(ONESTOPBIT) << IE_BAUDRATE;
    QTest::newRow("4 data bits") << 2400u << 4 << int(NOPARITY) << int(ONESTOPBIT) << IE_BYTESIZE;
    QTest::newRow("parity 5") << 2400u << 8 << 5 << int(ONESTOPBIT) << IE_DEFAULT;
    // Here the combination is refused, not a single value: eight data bits pass with other stop
    // bits, and 1.5 passes with five data bits.
    QTest::newRow("1.5 stop bits with 8 data bits")
        << 2400u << 8 << int(NOPARITY) << int(ONE5STOPBITS) << IE_DEFAULT;
    QTest::newRow("stop bits 3") << 2400u << 8 << int(NOPARITY) << 3 << IE_DEFAULT;
}

void LineSettingsTest::refusedValues()
{
    QFETCH(uint, baudRate);
    QFETCH(int, byteSize);
    QFETCH(int, parity);
    QFETCH(int, stopBits);
    QFETCH(int, result);
    Dcb dcb;
    dcb.baudRate = baudRate;
    dcb.byteSize = std::uint8_t(byteSize);
    dcb.parity = std::uint8_t(parity);
    dcb.stopBits = std::uint8_t(stopBits);
    termios settings{};
    // No row asks for 9600, so a changed speed betrays an early write. The "4 data bits" row
    // carries a valid 2400, which would show up here if the speed were stored before the byte size
    // was checked.
    cfsetospeed(&settings, B9600);
    QCOMPARE(ApplyToTermios(dcb, false, &settings), result);
    QCOMPARE(cfgetospeed(&settings), speed_t(B9600)); // nothing half-applied
}

// tcsetattr reports success when any part of a request was carried out, so a dropped setting shows
// only by comparing the request with what is read back. Each copy below differs from the request
// in one setting to imitate such a driver.
void LineSettingsTest::driverThatIgnoresASetting()
{
    Dcb dcb;
    QCOMPARE(BuildCommDCB("COM1:2400,E,7,1", &dcb), 0);
    termios asked{};
    QCOMPARE(ApplyToTermios(dcb, false, &asked), 0);
    QCOMPARE(CheckTermios(asked, asked, false), 0);

    termios kept8 = asked;
    // The character size is a field of several bits, not a single flag, so it is cleared before
    // the new size goes in.
    kept8.c_cflag = (kept8.c_cflag & ~CSIZE) | CS8;
    QCOMPARE(CheckTermios(asked, kept8, false), IE_BYTESIZE);
    termios noParity = asked;
    noParity.c_cflag &= ~PARENB;
    QCOMPARE(CheckTermios(asked, noParity, false), IE_DEFAULT);
    termios otherSpeed = asked;
    cfsetospeed(&otherSpeed, B9600);
    QCOMPARE(CheckTermios(asked, otherSpeed, false), IE_BAUDRATE);
    // A pseudo-terminal is only held to its speed.
    QCOMPARE(CheckTermios(asked, noParity, true), 0);
    QCOMPARE(CheckTermios(asked, otherSpeed, true), IE_BAUDRATE);
}

// A request for 7 data bits and even parity succeeds on a pseudo-terminal but leaves CS8 without
// PARENB. The speed is still taken over.
void LineSettingsTest::pseudoTerminalKeepsItsCharacterSize()
{
    Dcb dcb;
    QCOMPARE(BuildCommDCB("COM1:2400,E,7,1", &dcb), 0);
    termios settings{};
    settings.c_cflag = CS8 | CREAD;
    QCOMPARE(ApplyToTermios(dcb, true, &settings), 0);
    QCOMPARE(uint(settings.c_cflag & (CSIZE | PARENB)), uint(CS8));
    QCOMPARE(cfgetospeed(&settings), speed_t(B2400));
}

void LineSettingsTest::handshake_data()
{
    QTest::addColumn<bool>("cts");
    QTest::addColumn<bool>("rts");
    QTest::addColumn<bool>("outX");
    QTest::addColumn<bool>("inX");
    QTest::addColumn<bool>("pseudoTerminal");
    QTest::addColumn<uint>("cflag");
    QTest::addColumn<uint>("iflag");
    QTest::newRow("none") << false << false << false << false << false << 0u << 0u;
    QTest::newRow("RTS/CTS") << true << true << false << false << false << uint(CRTSCTS) << 0u;
    // CRTSCTS covers both directions, so asking for CTS alone turns on the pair.
    QTest::newRow("CTS alone") << true << false << false << false << false << uint(CRTSCTS) << 0u;
    QTest::newRow("XON/XOFF") << false << false << true << true << false << 0u
                              << uint(IXON | IXOFF);
    QTest::newRow("XON/XOFF, pseudo-terminal")
        << false << false << true << true << true << 0u << uint(IXON | IXOFF);
    // A pseudo-terminal gets no CRTSCTS even when asked, and ApplyToTermios still returns 0.
    QTest::newRow("RTS/CTS, pseudo-terminal") << true << true << false << false << true << 0u << 0u;
}

void LineSettingsTest::handshake()
{
    QFETCH(bool, cts);
    QFETCH(bool, rts);
    QFETCH(bool, outX);
    QFETCH(bool, inX);
    QFETCH(bool, pseudoTerminal);
    QFETCH(uint, cflag);
    QFETCH(uint, iflag);
    Dcb dcb;
    QCOMPARE(BuildCommDCB("COM1:1200,N,8,1", &dcb), 0);
    dcb.outxCtsFlow = cts;
    dcb.rtsFlow = rts;
    dcb.outX = outX;
    dcb.inX = inX;
    termios settings{};
    // Whatever handshake was on before is replaced.
    settings.c_cflag = CS8 | CREAD | (pseudoTerminal ? 0 : CRTSCTS);
    settings.c_iflag = IXON | IXOFF;
    QCOMPARE(ApplyToTermios(dcb, pseudoTerminal, &settings), 0);
    QCOMPARE(uint(settings.c_cflag & CRTSCTS), cflag);
    QCOMPARE(uint(settings.c_iflag & (IXON | IXOFF)), iflag);
    // On a pseudo-terminal the requested RTS/CTS is not in the flags, so reading the block back
    // could not match the row.
    if (pseudoTerminal)
        return;
    QCOMPARE(CheckTermios(settings, settings, false), 0);
    const Dcb back = DcbFromTermios(settings);
    // One flag stands for both lines, so "CTS alone" comes back with CTS and RTS both set.
    QCOMPARE(back.outxCtsFlow && back.rtsFlow, cts || rts);
    QCOMPARE(back.outX, outX);
    QCOMPARE(back.inX, inX);
}

QTEST_GUILESS_MAIN(LineSettingsTest)
#include "LineSettingsTest.moc"
