#pragma once
// The two things a session touches besides its own record: the serial line and the calendar
// clock. Production forwards to twcomm and to time(); the step tests put in a scripted line and
// a clock they move by hand.

#include "platform/comm/Comm.h"

#include <cstdint>

namespace tellwav
{

class LinePort
{
public:
    virtual ~LinePort() = default;
    virtual int open(const char *portName, unsigned receiveQueue, unsigned transmitQueue) = 0;
    virtual int buildDcb(const char *definition, twcomm::Dcb *dcb) = 0;
    virtual int setState(const twcomm::Dcb *dcb) = 0;
    virtual int read(int id, void *buffer, int size) = 0;
    virtual int write(int id, const void *buffer, int size) = 0;
    virtual int error(int id, twcomm::ComStat *stat) = 0;
    virtual int flush(int id, int queue) = 0;
    virtual long escape(int id, int function) = 0;
    virtual int close(int id) = 0;
};

class Clock
{
public:
    virtual ~Clock() = default;
    // Whole seconds of the calendar clock.
    virtual std::int64_t nowSeconds() = 0;
};

// The calendar clock.
Clock &SystemClock();

// The line and clock the library uses. Both must be installed before a session runs.
void InstallLineSeams(LinePort *port, Clock *clock);
LinePort &Line();
Clock &Time();
bool LineSeamsInstalled();

inline constexpr int TransmitQueueIndex = 0;
inline constexpr int ReceiveQueueIndex = 1;

// Convenience: one write of `size` bytes to the session's port, result not checked.
void WriteToPort(const void *bytes, int size);

} // namespace tellwav
