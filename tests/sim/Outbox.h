#pragma once
// Where the modem and the terminal put what they send; the simulator writes it to the line.

#include <string>

namespace twsim
{

class Outbox
{
public:
    virtual ~Outbox() = default;
    // Queues `bytes` to go out `delayMs` after the bytes queued before them.
    virtual void Send(const std::string &bytes, int delayMs) = 0;
    // Garbage as fast as the line takes it, until StopFlood.
    virtual void StartFlood() = 0;
    virtual void StopFlood() = 0;
};

} // namespace twsim
