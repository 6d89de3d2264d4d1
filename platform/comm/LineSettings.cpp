#include "LineSettings.h"

namespace twcomm
{
namespace
{

struct SpeedEntry {
    std::uint32_t bits;
    speed_t constant;
};

// B0 is left out on purpose: setting it hangs up the line.
constexpr SpeedEntry Speeds[] = {
    {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

constexpr tcflag_t ParityFlags = PARENB | PARODD | CMSPAR;

} // namespace

bool SpeedConstant(std::uint32_t baudRate, speed_t *speed)
{
    for (const SpeedEntry &entry : Speeds) {
        if (entry.bits == baudRate) {
            *speed = entry.constant;
            return true;
        }
    }
    return false;
}

std::uint32_t SpeedInBits(speed_t speed)
{
    for (const SpeedEntry &entry : Speeds)
        if (entry.constant == speed)
            return entry.bits;
    return 0;
}

int ApplyToTermios(const Dcb &dcb, bool pseudoTerminal, termios *settings)
{
    speed_t speed;
    if (!SpeedConstant(dcb.baudRate, &speed))
        return IE_BAUDRATE;

    tcflag_t size;
    switch (dcb.byteSize) {
    case 5:
        size = CS5;
        break;
    case 6:
        size = CS6;
        break;
    case 7:
        size = CS7;
        break;
    case 8:
        size = CS8;
        break;
    default:
        return IE_BYTESIZE;
    }

    tcflag_t parity;
    switch (dcb.parity) {
    case NOPARITY:
        parity = 0;
        break;
    case ODDPARITY:
        parity = PARENB | PARODD;
        break;
    case EVENPARITY:
        parity = PARENB;
        break;
    case MARKPARITY:
        parity = PARENB | PARODD | CMSPAR;
        break;
    case SPACEPARITY:
        parity = PARENB | CMSPAR;
        break;
    default:
        return IE_DEFAULT;
    }

    // termios has no 1.5 stop bits; the UART gives 1.5 for 5-bit characters when asked for 2.
    bool twoStopBits;
    if (dcb.stopBits == ONESTOPBIT)
        twoStopBits = false;
    else if (dcb.stopBits == TWOSTOPBITS || (dcb.stopBits == ONE5STOPBITS && dcb.byteSize == 5))
        twoStopBits = true;
    else
        return IE_DEFAULT;

    cfsetispeed(settings, speed);
    cfsetospeed(settings, speed);
    if (!pseudoTerminal) {
        settings->c_cflag = (settings->c_cflag & ~(CSIZE | ParityFlags)) | size | parity;
        // A byte received with a parity error then reads as NUL.
        if (parity)
            settings->c_iflag |= INPCK;
        else
            settings->c_iflag &= ~INPCK;
    }
    if (twoStopBits)
        settings->c_cflag |= CSTOPB;
    else
        settings->c_cflag &= ~CSTOPB;
    // A pseudo-terminal has no CTS or RTS; XON and XOFF its line discipline does honour.
    if (!pseudoTerminal) {
        if (dcb.outxCtsFlow || dcb.rtsFlow)
            settings->c_cflag |= CRTSCTS;
        else
            settings->c_cflag &= ~CRTSCTS;
    }
    settings->c_iflag &= ~(IXON | IXOFF);
    if (dcb.outX)
        settings->c_iflag |= IXON;
    if (dcb.inX)
        settings->c_iflag |= IXOFF;
    return 0;
}

int CheckTermios(const termios &asked, const termios &actual, bool pseudoTerminal)
{
    if (cfgetospeed(&asked) != cfgetospeed(&actual) || cfgetispeed(&asked) != cfgetispeed(&actual))
        return IE_BAUDRATE;
    if (pseudoTerminal)
        return 0;
    if ((asked.c_cflag & CSIZE) != (actual.c_cflag & CSIZE))
        return IE_BYTESIZE;
    constexpr tcflag_t Framing = ParityFlags | CSTOPB | CRTSCTS;
    if ((asked.c_cflag & Framing) != (actual.c_cflag & Framing))
        return IE_DEFAULT;
    return 0;
}

Dcb DcbFromTermios(const termios &settings)
{
    Dcb dcb;
    dcb.baudRate = SpeedInBits(cfgetospeed(&settings));
    switch (settings.c_cflag & CSIZE) {
    case CS5:
        dcb.byteSize = 5;
        break;
    case CS6:
        dcb.byteSize = 6;
        break;
    case CS7:
        dcb.byteSize = 7;
        break;
    default:
        dcb.byteSize = 8;
        break;
    }
    const tcflag_t parity = settings.c_cflag & ParityFlags;
    if (!(parity & PARENB))
        dcb.parity = NOPARITY;
    else if (parity & CMSPAR)
        dcb.parity = (parity & PARODD) ? MARKPARITY : SPACEPARITY;
    else
        dcb.parity = (parity & PARODD) ? ODDPARITY : EVENPARITY;
    if (settings.c_cflag & CSTOPB)
        dcb.stopBits = dcb.byteSize == 5 ? ONE5STOPBITS : TWOSTOPBITS;
    else
        dcb.stopBits = ONESTOPBIT;
    dcb.outxCtsFlow = dcb.rtsFlow = (settings.c_cflag & CRTSCTS) != 0;
    dcb.outX = (settings.c_iflag & IXON) != 0;
    dcb.inX = (settings.c_iflag & IXOFF) != 0;
    return dcb;
}

} // namespace twcomm
