#pragma once
// The ports this process has open, by the id OpenComm handed out.

#include "Comm.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace twcomm
{

// Counts of line errors the driver has seen, to tell new ones from old.
struct LineErrorCounts {
    std::uint32_t overrun = 0;
    std::uint32_t frame = 0;
    std::uint32_t parity = 0;
    std::uint32_t bufferOverrun = 0;
    std::uint32_t breaks = 0;
};

struct OpenPort {
    int fd = -1;
    int portNumber = 0;
    bool pseudoTerminal = false; // carries neither data bits, parity nor modem lines
    bool stateSet = false;       // requested holds what SetCommState last applied
    Dcb requested;
    std::uint16_t pendingErrors = 0; // CE_* bits raised since the last GetCommError
    LineErrorCounts seen;
    // Events: the mask chosen, the word recorded, and what the last look saw, to tell changes.
    std::uint16_t eventMask = 0;
    std::uint16_t eventWord = 0;
    LineErrorCounts eventSeen;
    int modemLines = -1;             // TIOCM_* bits, -1 when unknown
    bool txPending = false;          // written bytes not yet seen gone out
    std::uint32_t eventCount = 0;    // events of the mask recorded so far
    std::uint32_t writeCount = 0;    // writes that queued bytes so far
    std::uint32_t receivedCount = 0; // bytes taken into the receive queue so far
    // The receive queue: bytes taken from the driver in one read and handed out from here, so
    // that reading a byte at a time costs no system call per byte.
    std::shared_ptr<char[]> receiveQueue;
    std::size_t receiveCapacity = 0;
    std::size_t receiveHead = 0; // next byte to hand out
    std::size_t receiveTail = 0; // end of the bytes held
};

class PortTable
{
public:
    static constexpr int Capacity = 16;

    static PortTable &Instance();

    // Stores the port and gives its id, or -1 when the table is full.
    int Add(const OpenPort &port);
    // Removes the port and gives it back; fd is -1 when the id was not open.
    OpenPort Remove(int id);
    // Runs `action` on the open port `id` under the table's lock; IE_NOPEN when it is not open.
    template <typename Action> int With(int id, Action action)
    {
        std::lock_guard lock(mutex_);
        if (id < 0 || id >= Capacity || ports_[id].fd < 0)
            return IE_NOPEN;
        return action(ports_[id]);
    }
    // The id under which port n is open, else -1.
    int IdOfPort(int portNumber);

private:
    std::mutex mutex_;
    OpenPort ports_[Capacity];
};

} // namespace twcomm
