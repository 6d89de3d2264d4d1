#include "platform/xbase/KeySorter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <queue>
#include <span>
#include <utility>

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
constexpr std::size_t kMergeMemory = 512u << 10;
constexpr std::size_t kSpillChunk = 64u << 10;
constexpr std::size_t kLookAhead = 8;
constexpr std::size_t kMinimumEntries = 1024;
// A packed pair and its share of the radix sort's second buffer.
constexpr std::size_t kPackedBytes = 2 * sizeof(std::uint64_t);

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
    // Steps on; false when the run is used up (or `failure` says why it stopped).
    bool advance(Status &failure)
    {
        if (++pos < have)
            return true;
        if (remaining == 0)
            return false;
        failure = fill();
        return failure.isOk();
    }
    const char *current() const { return chunk.data() + pos * entrySize; }
};

std::vector<RunReader> openRuns(std::FILE *file, std::size_t entrySize,
                                std::span<const std::pair<std::uint64_t, std::uint64_t>> runs)
{
    const std::size_t chunkEntries =
        std::max<std::size_t>(16, kMergeMemory / std::max<std::size_t>(1, runs.size()) / entrySize);
    std::vector<RunReader> readers;
    readers.reserve(runs.size());
    for (const auto &[offset, entries] : runs)
        readers.push_back(RunReader{file, entrySize, offset, entries, chunkEntries, {}});
    return readers;
}

// Stable sort of numbers by their bits low..high-1, a digit of up to 11 bits a pass (passes
// where every number has the same digit are skipped).
void radixSort(std::vector<std::uint64_t> &values, unsigned low, unsigned high)
{
    if (high <= low || values.size() < 2)
        return;
    const unsigned passes = (high - low + 10) / 11;
    const unsigned width = (high - low + passes - 1) / passes;
    const std::uint64_t mask = (std::uint64_t(1) << width) - 1;
    std::vector<std::uint64_t> other(values.size());
    std::vector<std::size_t> counts(std::size_t(mask) + 1);
    for (unsigned shift = low; shift < high; shift += width) {
        std::fill(counts.begin(), counts.end(), 0);
        for (std::uint64_t v : values)
            ++counts[(v >> shift) & mask];
        if (counts[(values[0] >> shift) & mask] == values.size())
            continue;
        std::size_t at = 0;
        for (std::size_t &c : counts)
            at += std::exchange(c, at);
        for (std::uint64_t v : values)
            other[counts[(v >> shift) & mask]++] = v;
        values.swap(other);
    }
}

} // namespace

// How the surveyed keys become numbers: the key bytes where some bit varies, in order, each
// contributing its varying bits (the bits of the byte, fixed ones left out, keep their order, so
// the numbers order as the keys do); the record number below them.
struct KeySorter::Packing {
    struct Position {
        std::size_t at;
        unsigned width;
        std::array<std::uint8_t, 256> extract; // byte -> its varying bits
        std::array<std::uint8_t, 256> deposit; // varying bits -> the byte
    };
    std::vector<Position> positions;
    std::string sample;
    std::string fixedBits; // per key byte: the bits every surveyed key shares with the sample
    unsigned recordBits = 0;
    std::uint32_t maxRecord = 0;

    Packing(const std::string &surveyed, const std::vector<std::uint8_t> &varying,
            std::uint32_t largest)
        : sample(surveyed), fixedBits(surveyed.size(), '\0'),
          recordBits(static_cast<unsigned>(std::bit_width(largest))), maxRecord(largest)
    {
        for (std::size_t j = 0; j < surveyed.size(); ++j) {
            const std::uint8_t m = varying[j];
            fixedBits[j] = static_cast<char>(~m);
            if (m == 0)
                continue;
            Position p{j, static_cast<unsigned>(std::popcount(m)), {}, {}};
            for (unsigned byte = 0; byte < 256; ++byte) {
                unsigned bits = 0, out = 0;
                for (unsigned b = 0; b < 8; ++b)
                    if (m >> b & 1)
                        bits |= (byte >> b & 1) << out++;
                p.extract[byte] = static_cast<std::uint8_t>(bits);
                if ((byte & ~unsigned(m)) == (std::uint8_t(surveyed[j]) & ~unsigned(m)))
                    p.deposit[bits] = static_cast<std::uint8_t>(byte);
            }
            positions.push_back(std::move(p));
        }
    }

    unsigned codeBits() const
    {
        unsigned bits = 0;
        for (const Position &p : positions)
            bits += p.width;
        return bits;
    }

    // False when `key` differs from the sample in a bit the survey never saw vary.
    bool fits(std::string_view key) const
    {
        const std::size_t n = key.size();
        const auto differs = [&](std::size_t j) {
            std::uint64_t a, b, m;
            std::memcpy(&a, key.data() + j, 8);
            std::memcpy(&b, sample.data() + j, 8);
            std::memcpy(&m, fixedBits.data() + j, 8);
            return ((a ^ b) & m) != 0;
        };
        if (n < 8) {
            for (std::size_t j = 0; j < n; ++j)
                if ((key[j] ^ sample[j]) & fixedBits[j])
                    return false;
            return true;
        }
        for (std::size_t j = 0; j + 8 <= n; j += 8)
            if (differs(j))
                return false;
        return n % 8 == 0 || !differs(n - 8); // the last word overlaps the one before
    }

    std::uint64_t pack(std::string_view key, std::uint32_t record) const
    {
        std::uint64_t code = 0;
        for (const Position &p : positions)
            code = code << p.width | p.extract[static_cast<std::uint8_t>(key[p.at])];
        return code << recordBits | record;
    }

    // Writes the key of `value` into `key` (the sample's bytes where nothing varies).
    std::uint32_t unpack(std::uint64_t value, char *key) const
    {
        const std::uint32_t record =
            static_cast<std::uint32_t>(value & ((std::uint64_t(1) << recordBits) - 1));
        std::uint64_t code = value >> recordBits;
        for (auto p = positions.rbegin(); p != positions.rend(); ++p) {
            key[p->at] = static_cast<char>(p->deposit[code & ((1u << p->width) - 1)]);
            code >>= p->width;
        }
        return record;
    }
};

KeySorter::KeySorter(std::size_t keyLength, std::size_t memoryBudget)
    : keyLength_(keyLength), entrySize_(keyLength + 4), budget_(memoryBudget)
{
}

KeySorter::~KeySorter()
{
    if (spillFile_)
        std::fclose(spillFile_);
}

void KeySorter::noteDifferences(std::span<std::uint8_t> varying, std::string_view sample,
                                std::string_view other)
{
    // Eight bytes at a time: this runs for every key (or record) of a re-index.
    const std::size_t n = varying.size();
    std::uint8_t *v = varying.data();
    std::size_t j = 0;
    for (; j + 8 <= n; j += 8) {
        std::uint64_t a, b, c;
        std::memcpy(&a, sample.data() + j, 8);
        std::memcpy(&b, other.data() + j, 8);
        std::memcpy(&c, v + j, 8);
        c |= a ^ b;
        std::memcpy(v + j, &c, 8);
    }
    for (; j < n; ++j)
        v[j] |= static_cast<std::uint8_t>(sample[j] ^ other[j]);
}

void KeySorter::survey(std::string_view key, std::uint32_t record)
{
    if (settled_ || key.size() != keyLength_)
        return; // add() refuses such a key anyway
    if (surveyed_++ == 0) {
        sample_.assign(key);
        varying_.assign(keyLength_, 0);
    } else {
        noteDifferences(varying_, sample_, key);
    }
    maxRecord_ = std::max(maxRecord_, record);
}

void KeySorter::surveyed(std::string_view sample, std::span<const std::uint8_t> varying,
                         std::uint32_t maxRecord)
{
    if (settled_ || sample.size() != keyLength_ || varying.size() != keyLength_)
        return;
    if (surveyed_++ == 0) {
        sample_.assign(sample);
        varying_.assign(varying.begin(), varying.end());
    } else {
        noteDifferences(varying_, sample_, sample);
        for (std::size_t j = 0; j < keyLength_; ++j)
            varying_[j] |= varying[j];
    }
    maxRecord_ = std::max(maxRecord_, maxRecord);
}

std::size_t KeySorter::bytesPerKey() const
{
    if (surveyed_ > 0 && !settled_) {
        unsigned bits = static_cast<unsigned>(std::bit_width(maxRecord_));
        for (std::uint8_t m : varying_)
            bits += static_cast<unsigned>(std::popcount(m));
        if (bits <= 64)
            return kPackedBytes;
    }
    if (packing_)
        return kPackedBytes;
    return keyLength_ + 4 + sizeof(Item);
}

void KeySorter::setMemoryBudget(std::size_t bytes)
{
    if (!settled_)
        budget_ = bytes;
}

void KeySorter::shareMemory(std::span<const std::unique_ptr<KeySorter>> sorters, std::size_t total)
{
    std::size_t perKeyTotal = 0;
    for (const auto &sorter : sorters)
        if (sorter)
            perKeyTotal += sorter->bytesPerKey();
    if (perKeyTotal == 0)
        return;
    for (const auto &sorter : sorters)
        if (sorter)
            sorter->setMemoryBudget(total / perKeyTotal * sorter->bytesPerKey());
}

std::size_t KeySorter::capacityFor(std::size_t budget) const
{
    return std::max(kMinimumEntries, budget / bytesPerKey());
}

// Chooses, at the first add(), between numbers and whole entries.
void KeySorter::settle()
{
    capacityEntries_ = capacityFor(budget_);
    if (surveyed_ > 0 && bytesPerKey() == kPackedBytes) {
        packing_ = std::make_unique<Packing>(sample_, varying_, maxRecord_);
        std::vector<std::uint8_t>().swap(varying_);
    }
    settled_ = true;
}

Status KeySorter::add(std::string_view key, std::uint32_t record)
{
    if (key.size() != keyLength_)
        return Status::error("sorting index keys: key of " + std::to_string(key.size()) +
                             " bytes, expected " + std::to_string(keyLength_));
    if (!settled_)
        settle();
    ascending_ = ascending_ && (count_ == 0 || record > lastRecord_);
    lastRecord_ = record;
    if (packing_)
        return addPacked(key, record);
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
        noteDifferences(differs_, std::string_view(buffer_.data(), entrySize_),
                        std::string_view(buffer_.data() + at, entrySize_));
    }
    ++count_;
    return Status::ok();
}

Status KeySorter::addPacked(std::string_view key, std::uint32_t record)
{
    if (record > packing_->maxRecord || !packing_->fits(key))
        return Status::error("sorting index keys: record " + std::to_string(record) +
                             " has a key the survey did not see (did the table change?)");
    if (packed_.size() >= capacityEntries_)
        if (Status s = spill(); !s)
            return s;
    if (packed_.capacity() == 0)
        packed_.reserve(capacityEntries_);
    packed_.push_back(packing_->pack(key, record));
    ++count_;
    return Status::ok();
}

void KeySorter::sortPacked()
{
    // In arrival order, equal keys are already in record order when the records ascended.
    radixSort(packed_, ascending_ ? packing_->recordBits : 0,
              packing_->codeBits() + packing_->recordBits);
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

// Runs go one after another into the temporary file, which is read only once all are written.
Status KeySorter::appendToSpill(const void *data, std::size_t bytes)
{
    if (!spillFile_) {
        spillFile_ = std::tmpfile();
        if (!spillFile_)
            return ioError("create");
    }
    if (bytes && std::fwrite(data, bytes, 1, spillFile_) != 1)
        return ioError("write");
    spillEnd_ += bytes;
    return Status::ok();
}

Status KeySorter::spill()
{
    const std::uint64_t start = spillEnd_;
    std::size_t entries = 0;
    if (packing_) {
        sortPacked();
        entries = packed_.size();
        if (Status s = appendToSpill(packed_.data(), entries * sizeof(std::uint64_t)); !s)
            return s;
        packed_.clear();
    } else {
        std::vector<Item> order;
        sortBuffer(order);
        entries = order.size();
        // Written in sorted order through a small chunk, not a second buffer of the run's size.
        std::vector<char> chunk;
        chunk.reserve(kSpillChunk + entrySize_);
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (i + kLookAhead < order.size())
                __builtin_prefetch(buffer_.data() +
                                   std::size_t(order[i + kLookAhead].index) * entrySize_);
            const char *entry = buffer_.data() + std::size_t(order[i].index) * entrySize_;
            chunk.insert(chunk.end(), entry, entry + entrySize_);
            if (chunk.size() >= kSpillChunk || i + 1 == order.size()) {
                if (Status s = appendToSpill(chunk.data(), chunk.size()); !s)
                    return s;
                chunk.clear();
            }
        }
        buffer_.clear();
    }
    runs_.push_back({start, entries});
    return Status::ok();
}

Status KeySorter::drain(const std::function<Status(std::string_view, std::uint32_t)> &sink)
{
    if (!settled_)
        settle();
    Status s = packing_ ? drainPacked(sink) : drainWhole(sink);
    std::vector<std::uint64_t>().swap(packed_);
    std::vector<char>().swap(buffer_);
    return s;
}

Status KeySorter::drainPacked(const std::function<Status(std::string_view, std::uint32_t)> &sink)
{
    std::string key = packing_->sample;
    const auto emit = [&](std::uint64_t value) {
        const std::uint32_t record = packing_->unpack(value, key.data());
        return sink(key, record);
    };
    if (runs_.empty()) {
        sortPacked();
        for (std::uint64_t value : packed_)
            if (Status s = emit(value); !s)
                return s;
        return Status::ok();
    }
    if (!packed_.empty())
        if (Status s = spill(); !s)
            return s;
    std::vector<std::uint64_t>().swap(packed_);
    if (std::fflush(spillFile_) != 0)
        return ioError("write");
    std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
    for (const Run &run : runs_)
        spans.emplace_back(run.offset, run.entries);
    std::vector<RunReader> readers = openRuns(spillFile_, sizeof(std::uint64_t), spans);
    // A heap of the runs' current numbers, smallest on top, replaced in place as runs advance.
    std::vector<std::pair<std::uint64_t, std::size_t>> heap;
    for (std::size_t i = 0; i < readers.size(); ++i) {
        if (Status s = readers[i].fill(); !s)
            return s;
        if (readers[i].have) {
            std::uint64_t v;
            std::memcpy(&v, readers[i].current(), 8);
            heap.emplace_back(v, i);
        }
    }
    const auto above = [](const auto &a, const auto &b) { return a > b; };
    std::make_heap(heap.begin(), heap.end(), above);
    // Puts `moving` in the top's place and lets it sink (passed in, not read back from the heap
    // just written: that read would stall on the write).
    const auto replaceTop = [&](std::pair<std::uint64_t, std::size_t> moving) {
        const std::size_t n = heap.size();
        std::size_t at = 0;
        for (;;) {
            std::size_t child = 2 * at + 1;
            if (child >= n)
                break;
            if (child + 1 < n && heap[child + 1] < heap[child])
                ++child;
            if (!(heap[child] < moving))
                break;
            heap[at] = heap[child];
            at = child;
        }
        heap[at] = moving;
    };
    Status failure;
    while (!heap.empty()) {
        const auto [value, run] = heap[0];
        if (Status s = emit(value); !s)
            return s;
        RunReader &r = readers[run];
        if (r.advance(failure)) {
            std::uint64_t next;
            std::memcpy(&next, r.current(), 8);
            replaceTop({next, run});
            continue;
        }
        if (!failure)
            return failure;
        const auto last = heap.back();
        heap.pop_back();
        if (!heap.empty())
            replaceTop(last);
    }
    return Status::ok();
}

Status KeySorter::drainWhole(const std::function<Status(std::string_view, std::uint32_t)> &sink)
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
        return Status::ok();
    }
    if (!buffer_.empty())
        if (Status s = spill(); !s)
            return s;
    std::vector<char>().swap(buffer_);
    if (std::fflush(spillFile_) != 0)
        return ioError("write");
    std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
    for (const Run &run : runs_)
        spans.emplace_back(run.offset, run.entries);
    std::vector<RunReader> readers = openRuns(spillFile_, entrySize_, spans);
    for (RunReader &r : readers)
        if (Status s = r.fill(); !s)
            return s;
    const std::size_t size = entrySize_;
    auto greater = [&](std::size_t a, std::size_t b) {
        return std::memcmp(readers[a].current(), readers[b].current(), size) > 0;
    };
    std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(greater)> heap(greater);
    for (std::size_t i = 0; i < readers.size(); ++i)
        if (readers[i].have)
            heap.push(i);
    Status failure;
    while (!heap.empty()) {
        const std::size_t i = heap.top();
        heap.pop();
        if (Status s = emit(readers[i].current()); !s)
            return s;
        if (readers[i].advance(failure))
            heap.push(i);
        else if (!failure)
            return failure;
    }
    return Status::ok();
}

} // namespace xbase
