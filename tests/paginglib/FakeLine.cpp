/*
 * Stands in for a serial port in memory. Reads hand out one byte at a time from toRead, while
 * writes, escapes and flushes are recorded in order for the test to inspect. The onWrite callback
 * runs after each write, so a script can queue the reply that the next read finds. The port id is
 * ignored throughout.
 */
#include "FakeLine.h"

std::string FakeLine::written() const
{
    std::string all;
    for (const std::string &w : writes)
        all += w;
    return all;
}

void FakeLine::forget()
{
    writes.clear();
    escapes.clear();
    flushes.clear();
}

int FakeLine::open(const char *portName, unsigned, unsigned)
{
    openedName = portName ? portName : "";
    return openResult;
}

int FakeLine::buildDcb(const char *text, twcomm::Dcb *)
{
    definition = text;
    return buildResult;
}

int FakeLine::read(int, void *buffer, int size)
{
    ++reads;
    if (toRead.empty() || size < 1)
        return 0;
    *static_cast<char *>(buffer) = toRead.front();
    toRead.erase(0, 1);
    return 1;
}

int FakeLine::write(int, const void *buffer, int size)
{
    writes.emplace_back(static_cast<const char *>(buffer), static_cast<std::size_t>(size));
    if (onWrite)
        onWrite(*this, written());
    return size;
}

int FakeLine::error(int, twcomm::ComStat *stat)
{
    if (stat) {
        stat->inQueue = static_cast<std::uint16_t>(toRead.size());
        stat->outQueue = outQueue;
        stat->status = status;
    }
    return 0;
}

int FakeLine::flush(int, int queue)
{
    flushes.push_back(queue);
    // A flush of another queue is recorded too, but leaves undelivered input alone.
    if (queue == tellwav::ReceiveQueueIndex)
        toRead.clear();
    return 0;
}

long FakeLine::escape(int, int function)
{
    escapes.push_back(function);
    return 0;
}

int FakeLine::close(int)
{
    ++closes;
    return 0;
}
