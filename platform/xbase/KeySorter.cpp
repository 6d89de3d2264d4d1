#include "platform/xbase/KeySorter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <queue>

namespace xbase
{

namespace
{

std::uint32_t getBe32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return std::uint32_t(u[0]) << 24 | std::uint32_t(u[1]) << 16 | std::uint32_t(u[2]) << 8 | u[3];
}

Status ioError(const char *what)
{
    return Status::error(std::string("sorting index keys: cannot ") + what +
                         " the temporary file: " + std::strerror(errno));
}

// Reads one run back in chunks.
struct RunReader {
    std::FILE *file;
    std::size_t entrySize;
    std::uint64_t next;      // file offset of the next unread entry
    std::uint64_t remaining; // entries not yet loaded
    std::vector<char> chunk;
    std::size_t pos = 0, have = 0;

    Status fill()
    {
        const std::uint64_t n = std::min<std::uint64_t>(remaining, 4096);
        chunk.resize(n * entrySize);
        if (fseeko(file, static_cast<off_t>(next), SEEK_SET) != 0)
            return ioError("seek in");
        if (n && std::fread(chunk.data(), entrySize, n, file) != n)
            return ioError("read");
        next += n * entrySize;
        remaining -= n;
        pos = 0;
        have = n;
        return Status::ok();
    }
    const char *current() const { return chunk.data() + pos * entrySize; }
};

} // namespace

KeySorter::KeySorter(std::size_t keyLength, std::size_t memoryBudget)
    : keyLength_(keyLength), entrySize_(keyLength + 4),
      capacityEntries_(std::max<std::size_t>(1024, memoryBudget / (keyLength + 8)))
{
}

KeySorter::~KeySorter()
{
    if (spillFile_)
        std::fclose(spillFile_);
}

Status KeySorter::add(std::string_view key, std::uint32_t record)
{
    if (key.size() != keyLength_)
        return Status::error("sorting index keys: key of " + std::to_string(key.size()) +
                             " bytes, expected " + std::to_string(keyLength_));
    if (buffer_.size() / entrySize_ >= capacityEntries_)
        if (Status s = spill(); !s)
            return s;
    buffer_.insert(buffer_.end(), key.begin(), key.end());
    const char be[4] = {char(record >> 24), char(record >> 16), char(record >> 8), char(record)};
    buffer_.insert(buffer_.end(), be, be + 4);
    ++count_;
    return Status::ok();
}

void KeySorter::sortBuffer(std::vector<std::uint32_t> &order) const
{
    const std::size_t n = buffer_.size() / entrySize_;
    order.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = static_cast<std::uint32_t>(i);
    const char *base = buffer_.data();
    const std::size_t size = entrySize_;
    std::sort(order.begin(), order.end(), [base, size](std::uint32_t a, std::uint32_t b) {
        return std::memcmp(base + a * size, base + b * size, size) < 0;
    });
}

Status KeySorter::spill()
{
    if (!spillFile_) {
        spillFile_ = std::tmpfile();
        if (!spillFile_)
            return ioError("create");
    }
    std::vector<std::uint32_t> order;
    sortBuffer(order);
    if (fseeko(spillFile_, static_cast<off_t>(spillEnd_), SEEK_SET) != 0)
        return ioError("seek in");
    for (std::uint32_t i : order)
        if (std::fwrite(buffer_.data() + std::size_t(i) * entrySize_, entrySize_, 1, spillFile_) !=
            1)
            return ioError("write");
    runs_.push_back({spillEnd_, order.size()});
    spillEnd_ += order.size() * entrySize_;
    buffer_.clear();
    return Status::ok();
}

Status KeySorter::drain(const std::function<Status(std::string_view, std::uint32_t)> &sink)
{
    auto emit = [&](const char *entry) {
        return sink(std::string_view(entry, keyLength_), getBe32(entry + keyLength_));
    };
    if (runs_.empty()) {
        std::vector<std::uint32_t> order;
        sortBuffer(order);
        for (std::uint32_t i : order)
            if (Status s = emit(buffer_.data() + std::size_t(i) * entrySize_); !s)
                return s;
        buffer_.clear();
        return Status::ok();
    }
    if (!buffer_.empty())
        if (Status s = spill(); !s)
            return s;
    std::fflush(spillFile_);
    std::vector<RunReader> readers;
    readers.reserve(runs_.size());
    for (const Run &run : runs_) {
        readers.push_back(RunReader{spillFile_, entrySize_, run.offset, run.entries, {}});
        if (Status s = readers.back().fill(); !s)
            return s;
    }
    const std::size_t size = entrySize_;
    auto greater = [&](std::size_t a, std::size_t b) {
        return std::memcmp(readers[a].current(), readers[b].current(), size) > 0;
    };
    std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(greater)> heap(greater);
    for (std::size_t i = 0; i < readers.size(); ++i)
        if (readers[i].have)
            heap.push(i);
    while (!heap.empty()) {
        const std::size_t i = heap.top();
        heap.pop();
        if (Status s = emit(readers[i].current()); !s)
            return s;
        RunReader &r = readers[i];
        if (++r.pos == r.have) {
            if (r.remaining == 0)
                continue;
            if (Status s = r.fill(); !s)
                return s;
        }
        heap.push(i);
    }
    return Status::ok();
}

} // namespace xbase
