/*
 * Runs the simulated line on one thread that polls the pseudo-terminal master, feeds what arrives
 * to the modem or the terminal, and writes out their queued answers when due. Answers come back
 * through Send into a queue ordered by time. The mutex covers the record, the queue and both
 * players, so a caller can copy the record while the thread works.
 */
#include "LineSimulator.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace twsim
{
namespace
{

// Flood bytes: letters, digits, NUL, backspace and high bytes, never an answer the port expects.
constexpr char FloodAlphabet[] = "abcdefghjkmqrstuvwxyz0123456789 .,-\x00\x08\x7f\xa0\xff";
constexpr std::size_t FloodChunk = 1024;

} // namespace

// The thread starts last, since Run uses every member. On a direct line the terminal starts before
// it, when no lock is needed yet.
LineSimulator::LineSimulator(const Scenario &scenario)
    : scenario_(scenario), modem_(scenario_, *this, record_),
      terminal_(scenario_, *this, record_, [this](int delayMs) { HangUp(delayMs); })
{
    if (scenario_.directLine)
        terminal_.Start();
    thread_ = std::thread([this] { Run(); });
}

LineSimulator::~LineSimulator()
{
    Stop();
}

void LineSimulator::Stop()
{
    // The exchange lets only the first call join, so the destructor may follow an explicit Stop.
    if (stopping_.exchange(true))
        return;
    if (thread_.joinable())
        thread_.join();
}

SimRecord LineSimulator::record() const
{
    std::lock_guard lock(mutex_);
    return record_;
}

void LineSimulator::Send(const std::string &bytes, int delayMs)
{
    // Called from the modem and terminal, which run under mutex_.
    Clock::time_point due = Clock::now() + std::chrono::milliseconds(std::max(delayMs, 0));
    // Nothing overtakes earlier bytes: with a text due in 500 ms, a Send with no delay also waits
    // 500 ms.
    if (!outgoing_.empty())
        due = std::max(due, outgoing_.back().due);
    outgoing_.push_back({due, bytes});
}

void LineSimulator::HangUp(int delayMs)
{
    if (scenario_.directLine)
        terminal_.Start();
    else
        modem_.DropCarrier(delayMs);
}

void LineSimulator::Take(const char *bytes, std::size_t count)
{
    std::lock_guard lock(mutex_);
    // Seven data bits drop the top bit, so C1 arrives as 41.
    const char mask = scenario_.dataBits == 7 ? '\x7f' : '\xff';
    for (std::size_t i = 0; i < count; ++i) {
        const char byte = static_cast<char>(bytes[i] & mask);
        record_.received += byte;
        if (scenario_.directLine || modem_.online()) {
            terminal_.Feed(byte);
        } else if (modem_.Feed(byte)) {
            terminal_.Start();
        }
    }
}

void LineSimulator::WriteDue()
{
    std::lock_guard lock(mutex_);
    const Clock::time_point now = Clock::now();
    while (!outgoing_.empty() && outgoing_.front().due <= now) {
        std::string &bytes = outgoing_.front().bytes;
        const ssize_t written = write(pty_.masterFd(), bytes.data(), bytes.size());
        if (written < 0)
            return; // the line is full: try again on the next turn
        // After a short write the rest stays at the front and goes out first next turn.
        bytes.erase(0, static_cast<std::size_t>(written));
        if (!bytes.empty())
            return;
        outgoing_.pop_front();
    }
}

void LineSimulator::WriteFlood()
{
    char chunk[FloodChunk];
    {
        std::lock_guard lock(mutex_);
        if (!flooding_)
            return;
        for (char &c : chunk) {
            floodSeed_ = floodSeed_ * 1103515245u + 12345u;
            // The subtraction leaves out the literal's closing NUL; the NUL inside the list still
            // counts.
            c = FloodAlphabet[(floodSeed_ >> 16) % (sizeof FloodAlphabet - 1)];
        }
    }
    [[maybe_unused]] const ssize_t written = write(pty_.masterFd(), chunk, sizeof chunk);
}

int LineSimulator::MillisecondsToNextDue() const
{
    std::lock_guard lock(mutex_);
    if (flooding_)
        return 1;
    if (outgoing_.empty())
        return 20;
    const auto wait =
        std::chrono::duration_cast<std::chrono::milliseconds>(outgoing_.front().due - Clock::now());
    // The 20 ms cap bounds how long a stop request can go unnoticed.
    return static_cast<int>(std::clamp<long long>(wait.count(), 0, 20));
}

void LineSimulator::Run()
{
    char buffer[4096];
    for (;;) {
        // Read before draining, so bytes written before Stop are still taken. Answers still queued
        // then are not sent.
        const bool last = stopping_.load();
        pollfd line{pty_.masterFd(), POLLIN, 0};
        // The last turn waits a little: the kernel hands written bytes to the master late.
        poll(&line, 1, last ? 50 : MillisecondsToNextDue());
        for (;;) {
            const ssize_t count = read(pty_.masterFd(), buffer, sizeof buffer);
            if (count <= 0)
                break;
            Take(buffer, static_cast<std::size_t>(count));
        }
        if (last)
            return;
        WriteDue();
        WriteFlood();
    }
}

} // namespace twsim
