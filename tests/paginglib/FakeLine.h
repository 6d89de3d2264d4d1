#pragma once
// A scripted serial line and a hand-moved clock for the library's tests.

#include "LineSeams.h"

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class FakeLine final : public tellwav::LinePort
{
public:
    int openResult = 3;
    int buildResult = 0;
    int setStateResult = 0;
    std::uint16_t outQueue = 0;
    std::uint8_t status = 0; // hold bits reported with the queue counts

    std::string toRead;              // what the line will deliver next
    std::vector<std::string> writes; // one entry per write call
    std::vector<int> escapes;        // EscapeCommFunction codes in order
    std::vector<int> flushes;        // queues flushed, in order
    std::string openedName;
    std::string definition;
    int closes = 0;
    int reads = 0;

    // Called after every write with everything written so far.
    std::function<void(FakeLine &, std::string_view)> onWrite;

    void deliver(std::string_view bytes) { toRead.append(bytes); }
    std::string written() const;
    void forget();

    int open(const char *portName, unsigned, unsigned) override;
    int buildDcb(const char *definition, twcomm::Dcb *dcb) override;
    int setState(const twcomm::Dcb *) override { return setStateResult; }
    int read(int id, void *buffer, int size) override;
    int write(int id, const void *buffer, int size) override;
    int error(int, twcomm::ComStat *stat) override;
    int flush(int, int queue) override;
    long escape(int, int function) override;
    int close(int) override;
};

class FakeClock final : public tellwav::Clock
{
public:
    std::int64_t now = 1'000'000;
    // Seconds added after every reading, for runs driven by the real event loop.
    int advancePerReading = 0;
    std::int64_t nowSeconds() override
    {
        const std::int64_t value = now;
        now += advancePerReading;
        return value;
    }
};
