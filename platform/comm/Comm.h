#pragma once
// The serial-port calls the paging library and the modem detection were designed around, over
// POSIX termios. Every call returns at once: the device is opened non-blocking.
//
// Port names "COM1".."COM4" (case-insensitive) map to the device in the environment variable
// TELLWAVE_COM1..TELLWAVE_COM4, else /dev/ttyS0../dev/ttyS3. A device is locked while open, so a
// second open of it, from this process or another, is refused with IE_OPEN.

#include <cstdint>

namespace twcomm
{

// Results of OpenComm (negative) and of the other calls that fail.
inline constexpr int IE_BADID = -1;     // no such port, or the device does not exist
inline constexpr int IE_OPEN = -2;      // the port is already open (here or elsewhere)
inline constexpr int IE_NOPEN = -3;     // the port is not open
inline constexpr int IE_MEMORY = -4;    // the queues cannot be allocated
inline constexpr int IE_DEFAULT = -5;   // the default settings are wrong
inline constexpr int IE_HARDWARE = -10; // the hardware is not there or is in use
inline constexpr int IE_BYTESIZE = -11; // unsupported data bits
inline constexpr int IE_BAUDRATE = -12; // unsupported speed

// Parity values of Dcb::parity.
inline constexpr std::uint8_t NOPARITY = 0;
inline constexpr std::uint8_t ODDPARITY = 1;
inline constexpr std::uint8_t EVENPARITY = 2;
inline constexpr std::uint8_t MARKPARITY = 3;
inline constexpr std::uint8_t SPACEPARITY = 4;

// Stop-bit values of Dcb::stopBits.
inline constexpr std::uint8_t ONESTOPBIT = 0;
inline constexpr std::uint8_t ONE5STOPBITS = 1;
inline constexpr std::uint8_t TWOSTOPBITS = 2;

// EscapeCommFunction codes.
inline constexpr int SETRTS = 3;
inline constexpr int CLRRTS = 4;
inline constexpr int SETDTR = 5;
inline constexpr int CLRDTR = 6;

// GetCommError error bits.
inline constexpr std::uint16_t CE_RXOVER = 0x0001;
inline constexpr std::uint16_t CE_OVERRUN = 0x0002;
inline constexpr std::uint16_t CE_RXPARITY = 0x0004;
inline constexpr std::uint16_t CE_FRAME = 0x0008;
inline constexpr std::uint16_t CE_BREAK = 0x0010;
inline constexpr std::uint16_t CE_CTSTO = 0x0020;
inline constexpr std::uint16_t CE_DSRTO = 0x0040;
inline constexpr std::uint16_t CE_RLSDTO = 0x0080;
inline constexpr std::uint16_t CE_TXFULL = 0x0100;
inline constexpr std::uint16_t CE_PTO = 0x0200;
inline constexpr std::uint16_t CE_IOE = 0x0400;
inline constexpr std::uint16_t CE_DNS = 0x0800;
inline constexpr std::uint16_t CE_OOP = 0x1000;
inline constexpr std::uint16_t CE_MODE = 0x8000;

// Event bits of SetCommEventMask and GetCommEventMask.
inline constexpr std::uint16_t EV_RXCHAR = 0x0001;  // a byte arrived
inline constexpr std::uint16_t EV_RXFLAG = 0x0002;  // the event byte arrived (none is set here)
inline constexpr std::uint16_t EV_TXEMPTY = 0x0004; // the last byte written has gone out
inline constexpr std::uint16_t EV_CTS = 0x0008;     // CTS changed
inline constexpr std::uint16_t EV_DSR = 0x0010;     // DSR changed
inline constexpr std::uint16_t EV_RLSD = 0x0020;    // carrier detect changed
inline constexpr std::uint16_t EV_BREAK = 0x0040;   // a break was received
inline constexpr std::uint16_t EV_ERR = 0x0080;     // a framing, overrun or parity error
inline constexpr std::uint16_t EV_RING = 0x0100;    // a ring began
inline constexpr std::uint16_t EV_PERR = 0x0200;    // a printer error (never on a serial line)
inline constexpr std::uint16_t EV_CTSS = 0x0400;    // CTS is high
inline constexpr std::uint16_t EV_RLSDS = 0x1000;   // carrier detect is high

// A device control block: the line settings of one port.
struct Dcb {
    int id = -1; // the port the block belongs to (the number OpenComm gave)
    std::uint32_t baudRate = 0;
    std::uint8_t byteSize = 8;
    std::uint8_t parity = NOPARITY;
    std::uint8_t stopBits = ONESTOPBIT;
    // Handshake. termios has one switch for both RTS/CTS directions: either flag turns it on,
    // and reading a port back gives both.
    bool outxCtsFlow = false; // output waits for CTS
    bool rtsFlow = false;     // RTS drops while the input is full
    bool outX = false;        // output stops on XOFF, goes on with XON
    bool inX = false;         // XOFF and XON are sent as the input fills and empties
};

// Queue counts: bytes waiting to be read, and bytes not yet sent by the device.
// The hold bits of `status` say why sending waits; the layer sets no flow control, so it is 0.
struct ComStat {
    std::uint16_t inQueue = 0;
    std::uint16_t outQueue = 0;
    std::uint8_t status = 0;
};

// Opens "COMn". `receiveQueue` sizes the layer's own receive queue (16 to 65535 bytes), filled
// from the driver in one read so that byte-at-a-time reading stays cheap; the transmit queue is
// the driver's. Returns the port id (>= 0) or one of the IE_* values.
int OpenComm(const char *portName, unsigned receiveQueue, unsigned transmitQueue);

// Fills `dcb` from a device-definition text such as "COM2:2400,E,7,1" (port, speed, parity
// N/E/O/M/S, data bits 5..8, stop bits 1, 1.5 or 2). The port need not be open: the block's id is
// the id of that port when it is open, else -1. Returns 0, or -1 when the text cannot be read.
int BuildCommDCB(const char *definition, Dcb *dcb);

// Applies `dcb` to the open port dcb->id. Speeds are the termios ones from 50 to 921600 (not 0,
// 14400, 28800, 56000, ...): another gives IE_BAUDRATE; data bits outside 5..8 IE_BYTESIZE; a bad
// parity or stop-bit value (1.5 only with 5 data bits) IE_DEFAULT; a closed id IE_NOPEN. A real
// port is read back after the change, and a setting the driver did not take is refused with the
// same codes. On a pseudo-terminal, which cannot carry data bits, parity or modem lines, what it
// cannot carry is accepted without failing.
int SetCommState(const Dcb *dcb);

// Reads the current settings of an open port (on a pseudo-terminal the data bits and parity
// are those last set). Returns 0 or a negative IE_* value.
int GetCommState(int id, Dcb *dcb);

// Reads at most `size` bytes that have arrived; returns the count (0 when none), or a negative
// value when the read failed.
int ReadComm(int id, void *buffer, int size);

// Queues `size` bytes for sending; returns the count accepted, or a negative value on failure.
// When the driver's queue takes fewer than `size`, CE_TXFULL is raised for GetCommError.
int WriteComm(int id, const void *buffer, int size);

// Returns the error bits gathered since the last call (and clears them) and fills the queue counts
// when `stat` is not null. The transmit count is the kernel's output queue of the device.
int GetCommError(int id, ComStat *stat);

// Discards the transmit (queue 0) or receive (queue 1) queue. Returns 0 or a negative value.
int FlushComm(int id, int queue);

// Raises or drops DTR or RTS. Returns 0, or a negative value when the line cannot be changed
// (a pseudo-terminal has no modem lines: that is not a failure).
long EscapeCommFunction(int id, int function);

// Chooses the events the port records (EV_* bits); the recorded word starts empty. Returns 0 or
// IE_NOPEN.
int SetCommEventMask(int id, std::uint16_t mask);

// Looks at the port, records the events of the mask that happened since the last look, and
// returns the recorded word, clearing the bits of `clear` in it. 0 for a closed port.
std::uint16_t GetCommEventMask(int id, std::uint16_t clear);

// Closes the port and releases its lock (and stops its notifications). Returns 0 or a negative
// IE_* value.
int CloseComm(int id);

} // namespace twcomm
