#pragma once
// The paging terminal's side of TAP: "ID=" prompt, log-on, blocks checked and answered, end of
// transaction, each as the scenario says.

#include "Outbox.h"
#include "Scenario.h"
#include "SimRecord.h"

#include <functional>
#include <string>

namespace twsim
{

class TapTerminal
{
public:
    // `hangUp` is called with a delay when the terminal ends the call (or the line drops).
    TapTerminal(const Scenario &scenario, Outbox &outbox, SimRecord &record,
                std::function<void(int delayMs)> hangUp);

    // A new call: awaits the log-on.
    void Start();
    void Feed(char byte);

private:
    enum class Phase { AwaitingLogon, LoggedOn, Ended };
    enum class Frame { None, Block, Escape };

    void CarriageReturnWhileIdle();
    void Logon(const std::string &text);
    void Block(const std::string &bytes);
    void Answer(BlockAnswer answer);
    void EndTransaction();
    void LoseCarrier();

    const Scenario &scenario_;
    Outbox &outbox_;
    SimRecord &record_;
    std::function<void(int)> hangUp_;
    Phase phase_ = Phase::Ended;
    Frame frame_ = Frame::None;
    std::string frameBytes_;
    int bytesAfterEtx_ = -1; // -1 until the block's ETX
    bool sawEot_ = false;
};

} // namespace twsim
