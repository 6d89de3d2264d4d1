#pragma once
// The command side of a Hayes modem: AT commands answered, a dial connects per the scenario.

#include "Outbox.h"
#include "Scenario.h"
#include "SimRecord.h"

#include <string>

namespace twsim
{

class HayesModem
{
public:
    HayesModem(const Scenario &scenario, Outbox &outbox, SimRecord &record);

    bool online() const { return online_; }
    // A byte in command mode. Gives true when it made the connection.
    bool Feed(char byte);
    // The far end hung up: "NO CARRIER" after `delayMs`, back to command mode.
    void DropCarrier(int delayMs);

private:
    void Command(const std::string &line);

    const Scenario &scenario_;
    Outbox &outbox_;
    SimRecord &record_;
    std::string line_;
    bool online_ = false;
};

} // namespace twsim
