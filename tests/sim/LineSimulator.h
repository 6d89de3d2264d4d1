#pragma once
// A Hayes modem with a TAP paging terminal behind it, on the master side of a pseudo-terminal,
// played in a thread of its own. Point TELLWAVE_COMn at slavePath() and page through it.

#include "HayesModem.h"
#include "Outbox.h"
#include "PseudoTerminal.h"
#include "Scenario.h"
#include "SimRecord.h"
#include "TapTerminal.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

namespace twsim
{

class LineSimulator : private Outbox
{
public:
    explicit LineSimulator(const Scenario &scenario);
    ~LineSimulator() override; // stops the thread

    const std::string &slavePath() const { return pty_.slavePath(); }
    // Takes what is still waiting on the line, then ends the thread. Called again: nothing.
    void Stop();
    // A copy of what was seen so far.
    SimRecord record() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Pending {
        Clock::time_point due;
        std::string bytes;
    };

    void Send(const std::string &bytes, int delayMs) override;
    void StartFlood() override { flooding_ = true; }
    void StopFlood() override { flooding_ = false; }

    void Run();
    void Take(const char *bytes, std::size_t count);
    void WriteDue();
    void WriteFlood();
    int MillisecondsToNextDue() const;
    void HangUp(int delayMs);

    const Scenario scenario_;
    PseudoTerminal pty_;
    mutable std::mutex mutex_; // guards everything below but the flags
    SimRecord record_;
    HayesModem modem_;
    TapTerminal terminal_;
    std::deque<Pending> outgoing_;
    bool flooding_ = false;
    unsigned floodSeed_ = 1;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace twsim
