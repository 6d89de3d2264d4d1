// The communications calls over a non-blocking termios descriptor.
//
// The exclusive open is an flock on the device: unlike TIOCEXCL it holds against root, against
// other processes and against a second open in this process. A pseudo-terminal (a simulator's
// slave, in the tests) keeps 8 data bits without parity and has no modem lines; the calls accept
// that instead of failing, while a real port gets and checks every setting.

#include "Comm.h"

#include "LineSettings.h"
#include "PortNames.h"
#include "PortQueues.h"
#include "PortTable.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <new>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

namespace twcomm
{
namespace
{

// Unix98 pseudo-terminal slaves use majors 136 to 143, the old BSD ones major 3.
bool IsPseudoTerminal(int fd)
{
    struct stat info;
    // st_rdev names a device only for device files, so anything else is ruled out first.
    if (fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode))
        return false;
    const unsigned deviceMajor = major(info.st_rdev);
    return (deviceMajor >= 136 && deviceMajor <= 143) || deviceMajor == 3;
}

// The largest receive queue the 16-bit counts can describe.
constexpr std::size_t MostQueued = 0xFFFF;

// Sorts errors into four answers: no such port, port already in use, out of memory or descriptors,
// and hardware for all the rest.
int OpenErrorFromErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENODEV:
    case ENXIO:
    case EISDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return IE_BADID;
    case EBUSY:
        return IE_OPEN;
    case ENOMEM:
    case EMFILE:
    case ENFILE:
        return IE_MEMORY;
    default: // EACCES, EPERM, EIO and the like: the hardware cannot be had
        return IE_HARDWARE;
    }
}

// The driver's counters are running totals, so callers compare them with an earlier reading. On
// failure the target is left as it was, and a line without counters just reports no errors.
bool ReadLineErrorCounts(int fd, LineErrorCounts *counts)
{
    serial_icounter_struct driver{};
    if (ioctl(fd, TIOCGICOUNT, &driver) != 0)
        return false;
    counts->overrun = static_cast<std::uint32_t>(driver.overrun);
    counts->frame = static_cast<std::uint32_t>(driver.frame);
    counts->parity = static_cast<std::uint32_t>(driver.parity);
    counts->bufferOverrun = static_cast<std::uint32_t>(driver.buf_overrun);
    counts->breaks = static_cast<std::uint32_t>(driver.brk);
    return true;
}

std::uint16_t QueueCount(int fd, unsigned long request)
{
    int count = 0;
    if (ioctl(fd, request, &count) != 0 || count < 0)
        return 0;
    // Limits the count instead of letting it wrap: 70000 becomes 65535, not 4464.
    return static_cast<std::uint16_t>(std::min(count, 0xFFFF));
}

// Raw, non-blocking, modem lines ignored: reads never wait for carrier.
int PrepareLine(int fd)
{
    termios settings;
    if (tcgetattr(fd, &settings) != 0)
        return -1;
    // Raw mode comes first and the flags below refine it. CLOCAL makes the driver ignore carrier,
    // and CREAD turns the receiver on.
    cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_cflag &= ~CRTSCTS;
    settings.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With both at 0 a read returns at once with whatever is there, even if that is nothing.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &settings) != 0)
        return -1;
    // Throws away bytes that were queued before this open, so the caller starts with an empty
    // line.
    tcflush(fd, TCIOFLUSH);
    return 0;
}

} // namespace

// Moves bytes from the driver into the port's own queue, where those between receiveHead and
// receiveTail are unread. Returns the count read, a negative value with errno set, or 0 if the
// queue is full and nothing may be dropped.
ssize_t FillReceiveQueue(OpenPort &port, bool discardWhenFull)
{
    char *queue = port.receiveQueue.get();
    if (port.receiveHead == port.receiveTail) {
        port.receiveHead = port.receiveTail = 0;
    } else if (port.receiveHead > 0) {
        // Unread bytes move to the front to make room behind them: head 10 and tail 30 become 0
        // and 20. The two ranges can overlap, hence memmove.
        std::memmove(queue, queue + port.receiveHead, port.receiveTail - port.receiveHead);
        port.receiveTail -= port.receiveHead;
        port.receiveHead = 0;
    }
    ssize_t count;
    if (port.receiveTail < port.receiveCapacity) {
        count = read(port.fd, queue + port.receiveTail, port.receiveCapacity - port.receiveTail);
        if (count > 0) {
            port.receiveTail += static_cast<std::size_t>(count);
            port.receivedCount += static_cast<std::uint32_t>(count);
        }
    } else if (discardWhenFull) {
        // With a full queue the new bytes are read and thrown away while the older ones stay.
        // CE_RXOVER records the loss for the next GetCommError.
        char dropped[512];
        count = read(port.fd, dropped, sizeof dropped);
        if (count > 0)
            port.pendingErrors |= CE_RXOVER;
    } else {
        return 0;
    }
    // Counts one event per successful read, however many bytes it brought; dropped bytes count as
    // well.
    if (count > 0 && (port.eventMask & EV_RXCHAR)) {
        port.eventWord |= EV_RXCHAR;
        ++port.eventCount;
    }
    return count;
}

std::uint16_t ReceiveCount(const OpenPort &port)
{
    // Unread bytes can sit in two places, the port's own queue and the driver's, and the caller
    // sees the limited sum.
    const std::size_t held = port.receiveTail - port.receiveHead;
    return static_cast<std::uint16_t>(
        std::min<std::size_t>(held + QueueCount(port.fd, FIONREAD), MostQueued));
}

std::uint16_t TransmitCount(const OpenPort &port)
{
    return QueueCount(port.fd, TIOCOUTQ);
}

// Finds events by comparing the line state and error counters with those of the previous look, so
// a change that comes and goes between two looks of the modem lines is not seen.
void CollectEvents(OpenPort &port)
{
    if (port.eventMask == 0)
        return;
    std::uint16_t seen = 0;
    int lines = 0;
    if (!port.pseudoTerminal && ioctl(port.fd, TIOCMGET, &lines) == 0) {
        // A negative value means there is no earlier state to compare with; this look then only
        // stores one.
        if (port.modemLines >= 0) {
            // When CTS rises it is in both changed and raised and gives EV_CTS and EV_CTSS; when
            // it falls it gives EV_CTS alone.
            const int changed = lines ^ port.modemLines;
            const int raised = changed & lines;
            if (changed & TIOCM_CTS)
                seen |= EV_CTS;
            if (changed & TIOCM_DSR)
                seen |= EV_DSR;
            if (changed & TIOCM_CD)
                seen |= EV_RLSD;
            if (raised & TIOCM_RI)
                seen |= EV_RING;
            // The state events are recorded when the line goes high, not at every look.
            if (raised & TIOCM_CTS)
                seen |= EV_CTSS;
            if (raised & TIOCM_CD)
                seen |= EV_RLSDS;
        }
        port.modemLines = lines;
    }
    LineErrorCounts now;
    if (ReadLineErrorCounts(port.fd, &now)) {
        if (now.frame != port.eventSeen.frame || now.overrun != port.eventSeen.overrun ||
            now.parity != port.eventSeen.parity)
            seen |= EV_ERR;
        if (now.breaks != port.eventSeen.breaks)
            seen |= EV_BREAK;
        port.eventSeen = now;
    }
    // WriteComm sets txPending, so EV_TXEMPTY comes once after output has drained and not at every
    // look at an idle line.
    if (port.txPending && TransmitCount(port) == 0) {
        seen |= EV_TXEMPTY;
        port.txPending = false;
    }
    // Events outside the mask are dropped for good, because the stored states have already moved
    // on. Several events found in one look raise eventCount by one.
    if (seen & port.eventMask) {
        port.eventWord |= seen & port.eventMask;
        ++port.eventCount;
    }
}

int OpenComm(const char *portName, unsigned receiveQueue, unsigned transmitQueue)
{
    const int portNumber = PortNumber(portName);
    if (portNumber == 0)
        return IE_BADID;
    const std::string path = PortDevicePath(portNumber);

    // O_NONBLOCK keeps the open from waiting for carrier, O_NOCTTY keeps the device from becoming
    // the controlling terminal, and O_CLOEXEC keeps the descriptor out of programs started later.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return OpenErrorFromErrno(errno);
    // The lock comes before any setting is touched, so a port held by another user of the lock
    // keeps its settings and queued data.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved because close may overwrite errno.
        const int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? IE_OPEN : IE_HARDWARE;
    }
    // Failures from here on leave through this helper, which unlocks and closes the descriptor and
    // passes the error code on.
    auto release = [fd](int result) {
        flock(fd, LOCK_UN);
        close(fd);
        return result;
    };
    if (!isatty(fd))
        return release(IE_BADID);
    if (PrepareLine(fd) != 0)
        return release(IE_DEFAULT);

    OpenPort port;
    // A request for 0 gets 16 bytes and one for 100000 gets 65535, the most a 16-bit count can
    // report.
    port.receiveCapacity = std::clamp<std::size_t>(receiveQueue, 16, MostQueued);
    // The nothrow form gives null instead of an exception, which becomes IE_MEMORY below. Copies
    // of the port record share this one buffer.
    port.receiveQueue = std::shared_ptr<char[]>(new (std::nothrow) char[port.receiveCapacity]);
    if (!port.receiveQueue)
        return release(IE_MEMORY);
    port.fd = fd;
    port.portNumber = portNumber;
    port.pseudoTerminal = IsPseudoTerminal(fd);
    // Errors counted before the open become the baseline and are not reported to this caller.
    ReadLineErrorCounts(fd, &port.seen);
    const int id = PortTable::Instance().Add(port);
    return id >= 0 ? id : release(IE_MEMORY);
}

int SetCommState(const Dcb *dcb)
{
    if (!dcb)
        return IE_DEFAULT;
    return PortTable::Instance().With(dcb->id, [dcb](OpenPort &port) {
        termios settings;
        if (tcgetattr(port.fd, &settings) != 0)
            return IE_HARDWARE;
        // Settings that cannot be expressed are refused here, before the line is changed.
        if (const int invalid = ApplyToTermios(*dcb, port.pseudoTerminal, &settings))
            return invalid;
        if (tcsetattr(port.fd, TCSANOW, &settings) != 0)
            return IE_DEFAULT;
        // tcsetattr succeeds when any one setting was taken, so read back what the driver holds.
        termios actual;
        if (tcgetattr(port.fd, &actual) != 0)
            return IE_HARDWARE;
        if (const int refused = CheckTermios(settings, actual, port.pseudoTerminal))
            return refused;
        // The request is remembered only after the driver's settings have passed the check.
        port.requested = *dcb;
        port.stateSet = true;
        return 0;
    });
}

int GetCommState(int id, Dcb *dcb)
{
    if (!dcb)
        return IE_DEFAULT;
    return PortTable::Instance().With(id, [id, dcb](OpenPort &port) {
        termios settings;
        if (tcgetattr(port.fd, &settings) != 0)
            return IE_HARDWARE;
        Dcb current = DcbFromTermios(settings);
        // A pseudo-terminal does not hold these settings, so once a state has been set the caller
        // gets back the values it asked for.
        if (port.pseudoTerminal && port.stateSet) {
            current.byteSize = port.requested.byteSize;
            current.parity = port.requested.parity;
            current.outxCtsFlow = port.requested.outxCtsFlow;
            current.rtsFlow = port.requested.rtsFlow;
        }
        // The result is completed in a local copy, so the caller's structure stays untouched when
        // the settings cannot be read.
        current.id = id;
        *dcb = current;
        return 0;
    });
}

int ReadComm(int id, void *buffer, int size)
{
    if (!buffer || size < 0)
        return IE_DEFAULT;
    return PortTable::Instance().With(id, [buffer, size](OpenPort &port) {
        if (size == 0)
            return 0;
        // The driver is asked only when the port's own queue is empty. If 5 bytes are held and 20
        // are wanted, the call returns 5. Having nothing to read is not an error and gives 0.
        if (port.receiveHead == port.receiveTail && FillReceiveQueue(port, false) < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
        const std::size_t count =
            std::min(static_cast<std::size_t>(size), port.receiveTail - port.receiveHead);
        std::memcpy(buffer, port.receiveQueue.get() + port.receiveHead, count);
        port.receiveHead += count;
        return static_cast<int>(count);
    });
}

int WriteComm(int id, const void *buffer, int size)
{
    if (!buffer || size < 0)
        return IE_DEFAULT;
    return PortTable::Instance().With(id, [buffer, size](OpenPort &port) {
        if (size == 0)
            return 0;
        const ssize_t count = write(port.fd, buffer, static_cast<std::size_t>(size));
        // A full driver queue or an interrupted call counts as 0 bytes accepted; other errors give
        // -1.
        if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return -1;
        const int accepted = count < 0 ? 0 : static_cast<int>(count);
        // The caller must send the remainder itself. CE_TXFULL stays recorded until GetCommError
        // fetches it.
        if (accepted < size)
            port.pendingErrors |= CE_TXFULL;
        if (accepted > 0) {
            port.txPending = true;
            ++port.writeCount;
        }
        return accepted;
    });
}

// Returns the errors gathered since the last call and clears them. It keeps its own counter
// baseline, apart from the one in CollectEvents, so fetching an error here does not hide the
// EV_ERR event.
int GetCommError(int id, ComStat *stat)
{
    return PortTable::Instance().With(id, [stat](OpenPort &port) {
        std::uint16_t errors = port.pendingErrors;
        port.pendingErrors = 0;
        LineErrorCounts now;
        if (ReadLineErrorCounts(port.fd, &now)) {
            if (now.overrun != port.seen.overrun)
                errors |= CE_OVERRUN;
            if (now.frame != port.seen.frame)
                errors |= CE_FRAME;
            if (now.parity != port.seen.parity)
                errors |= CE_RXPARITY;
            if (now.bufferOverrun != port.seen.bufferOverrun)
                errors |= CE_RXOVER;
            if (now.breaks != port.seen.breaks)
                errors |= CE_BREAK;
            port.seen = now;
        }
        if (stat) {
            stat->inQueue = ReceiveCount(port);
            stat->outQueue = TransmitCount(port);
            stat->status = 0;
        }
        return static_cast<int>(errors);
    });
}

int FlushComm(int id, int queue)
{
    if (queue != 0 && queue != 1)
        return IE_DEFAULT;
    return PortTable::Instance().With(id, [queue](OpenPort &port) {
        // Received bytes can wait in the port's own queue as well as in the driver; emptying only
        // the driver would leave old input to be read.
        if (queue == 1)
            port.receiveHead = port.receiveTail = 0;
        return tcflush(port.fd, queue == 0 ? TCOFLUSH : TCIFLUSH) == 0 ? 0 : IE_HARDWARE;
    });
}

// TIOCMBIS and TIOCMBIC raise or drop just the line named in the argument, so DTR and RTS can be
// changed independently.
long EscapeCommFunction(int id, int function)
{
    int line;
    unsigned long request;
    switch (function) {
    case SETDTR:
        line = TIOCM_DTR;
        request = TIOCMBIS;
        break;
    case CLRDTR:
        line = TIOCM_DTR;
        request = TIOCMBIC;
        break;
    case SETRTS:
        line = TIOCM_RTS;
        request = TIOCMBIS;
        break;
    case CLRRTS:
        line = TIOCM_RTS;
        request = TIOCMBIC;
        break;
    default:
        return IE_DEFAULT;
    }
    return PortTable::Instance().With(id, [line, request](OpenPort &port) {
        if (ioctl(port.fd, request, &line) == 0)
            return 0;
        // A line without modem control lines has nothing to raise or drop.
        if (port.pseudoTerminal && (errno == ENOTTY || errno == EINVAL))
            return 0;
        return IE_HARDWARE;
    });
}

int SetCommEventMask(int id, std::uint16_t mask)
{
    return PortTable::Instance().With(id, [mask](OpenPort &port) {
        port.eventMask = mask;
        // Events recorded under the previous mask are forgotten.
        port.eventWord = 0;
        // What the lines and counters show now is the starting point, not an event.
        int lines = 0;
        // Stores -1 when the lines cannot be read, which tells CollectEvents that it has no
        // earlier state.
        port.modemLines =
            !port.pseudoTerminal && ioctl(port.fd, TIOCMGET, &lines) == 0 ? lines : -1;
        ReadLineErrorCounts(port.fd, &port.eventSeen);
        return 0;
    });
}

std::uint16_t GetCommEventMask(int id, std::uint16_t clear)
{
    const int word = PortTable::Instance().With(id, [clear](OpenPort &port) {
        CollectEvents(port);
        // The word is returned as it was before clearing: with 0x5 recorded and clear 0x4, the
        // caller gets 0x5 and 0x1 remains.
        const std::uint16_t recorded = port.eventWord;
        port.eventWord &= static_cast<std::uint16_t>(~clear);
        return static_cast<int>(recorded);
    });
    // The return type has no room for an error code, so a failed call looks like no events.
    return word < 0 ? 0 : static_cast<std::uint16_t>(word);
}

int CloseComm(int id)
{
    // Notification is stopped while the port is still in the table, before its descriptor is
    // closed.
    StopCommNotification(id);
    const OpenPort port = PortTable::Instance().Remove(id);
    if (port.fd < 0)
        return IE_NOPEN;
    // Closing alone would keep the lock if a forked child still held a copy of the descriptor; the
    // explicit unlock frees the port in that case too.
    flock(port.fd, LOCK_UN);
    close(port.fd);
    return 0;
}

} // namespace twcomm
