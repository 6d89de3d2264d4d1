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

// What the readers of a merge hold at once, whatever the number of runs.
constexpr std::size_t kMergeMemory = 1u << 20;
constexpr std::size_t kSpillChunk = 64u << 10;
constexpr std::size_t kLookAhead = 8;

// Reads one run back in chunks.
struct RunReader {
    std::FILE *file;
    std::size_t entrySize;
    std::uint64_t next;      // file offset of the next unread entry
    std::uint64_t remaining; // entries not yet loaded
    std::size_t chunkEntries;
    std::vector<char> chunk;
    std::size_t pos = 0, have = 0;

    Status fill()
    {
        const std::uint64_t n = std::min<std::uint64_t>(remaining, chunkEntries);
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

std::size_t KeySorter::bytesPerKey(std::size_t keyLength)
{
    return keyLength + 4 + sizeof(Item);
}

KeySorter::KeySorter(std::size_t keyLength, std::size_t memoryBudget)
    : keyLength_(keyLength), entrySize_(keyLength + 4),
      capacityEntries_(std::max<std::size_t>(1024, memoryBudget / bytesPerKey(keyLength)))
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
    if (buffer_.capacity() == 0) // whole, so that growing never overshoots the budget
        buffer_.reserve(capacityEntries_ * entrySize_);
    const char be[4] = {char(record >> 24), char(record >> 16), char(record >> 8), char(record)};
    const std::size_t at = buffer_.size();
    buffer_.insert(buffer_.end(), key.begin(), key.end());
    buffer_.insert(buffer_.end(), be, be + 4);
    if (at == 0) {
        differs_.assign(entrySize_, 0);
    } else {
        // Eight bytes at a time: this runs for every key of a re-index.
        const char *first = buffer_.data();
        const char *entry = first + at;
        std::uint8_t *d = differs_.data();
        std::size_t j = 0;
        for (; j + 8 <= entrySize_; j += 8) {
            std::uint64_t a, b, c;
            std::memcpy(&a, first + j, 8);
            std::memcpy(&b, entry + j, 8);
            std::memcpy(&c, d + j, 8);
            c |= a ^ b;
            std::memcpy(d + j, &c, 8);
        }
        for (; j < entrySize_; ++j)
            d[j] |= static_cast<std::uint8_t>(first[j] ^ entry[j]);
    }
    ++count_;
    return Status::ok();
}

// Sorts by a number made of the first eight byte positions where the buffer's entries differ
// at all, the whole entries compared only on a tie. Positions where every entry holds the same
// byte cannot order two entries; the keys of a tag have many (a name's "User 0" and its
// padding, a date's slashes), and the positions left mostly tell the entries apart at once,
// without looking at the entries while sorting.
void KeySorter::sortBuffer(std::vector<Item> &order) const
{
    const std::size_t n = buffer_.size() / entrySize_;
    const char *base = buffer_.data();
    const std::size_t size = entrySize_;
    std::vector<std::size_t> positions;
    for (std::size_t j = 0; j < differs_.size() && positions.size() < 8; ++j)
        if (differs_[j])
            positions.push_back(j);
    order.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto *entry = reinterpret_cast<const unsigned char *>(base + i * size);
        std::uint64_t prefix = 0;
        for (std::size_t j = 0; j < positions.size(); ++j)
            prefix |= std::uint64_t(entry[positions[j]]) << (56 - 8 * j);
        order[i] = Item{prefix, static_cast<std::uint32_t>(i)};
    }
    // Past the eighth position some entries may still differ.
    const bool ties =
        positions.size() == 8 &&
        std::any_of(differs_.begin() + static_cast<std::ptrdiff_t>(positions.back() + 1),
                    differs_.end(), [](std::uint8_t d) { return d != 0; });
    std::sort(order.begin(), order.end(), [=](const Item &a, const Item &b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        return ties && std::memcmp(base + std::size_t(a.index) * size,
                                   base + std::size_t(b.index) * size, size) < 0;
    });
}

void KeySorter::release()
{
    std::vector<char>().swap(buffer_);
}

Status KeySorter::spill()
{
    if (!spillFile_) {
        spillFile_ = std::tmpfile();
        if (!spillFile_)
            return ioError("create");
    }
    std::vector<Item> order;
    sortBuffer(order);
    if (fseeko(spillFile_, static_cast<off_t>(spillEnd_), SEEK_SET) != 0)
        return ioError("seek in");
    std::vector<char> chunk;
    chunk.reserve(kSpillChunk + entrySize_);
    const auto write = [&] {
        const bool ok =
            chunk.empty() || std::fwrite(chunk.data(), chunk.size(), 1, spillFile_) == 1;
        chunk.clear();
        return ok;
    };
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i + kLookAhead < order.size())
            __builtin_prefetch(buffer_.data() +
                               std::size_t(order[i + kLookAhead].index) * entrySize_);
        const char *entry = buffer_.data() + std::size_t(order[i].index) * entrySize_;
        chunk.insert(chunk.end(), entry, entry + entrySize_);
        if (chunk.size() >= kSpillChunk && !write())
            return ioError("write");
    }
    if (!write())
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
        std::vector<Item> order;
        sortBuffer(order);
        for (std::size_t i = 0; i < order.size(); ++i) {
            // Sorted order visits the buffer at random: ask for entries a little ahead.
            if (i + kLookAhead < order.size())
                __builtin_prefetch(buffer_.data() +
                                   std::size_t(order[i + kLookAhead].index) * entrySize_);
            if (Status s = emit(buffer_.data() + std::size_t(order[i].index) * entrySize_); !s)
                return s;
        }
        release();
        return Status::ok();
    }
    if (!buffer_.empty())
        if (Status s = spill(); !s)
            return s;
    release();
    if (std::fflush(spillFile_) != 0)
        return ioError("write");
    const std::size_t chunkEntries =
        std::max<std::size_t>(16, kMergeMemory / runs_.size() / entrySize_);
    std::vector<RunReader> readers;
    readers.reserve(runs_.size());
    for (const Run &run : runs_) {
        readers.push_back(
            RunReader{spillFile_, entrySize_, run.offset, run.entries, chunkEntries, {}});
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
