#pragma once
// Holds SendFlags::sendBusy for one send: a send that finds it set does not start, and every way
// out of a started send (normal end, early return, exception) clears it again.

#include "SendFlags.h"

class SendBusyGuard
{
public:
    explicit SendBusyGuard(SendFlags &flags);
    ~SendBusyGuard();
    SendBusyGuard(const SendBusyGuard &) = delete;
    SendBusyGuard &operator=(const SendBusyGuard &) = delete;

    // False when another send was running: return at once and show nothing.
    bool acquired() const { return acquired_; }

private:
    SendFlags &flags_;
    bool acquired_;
};
