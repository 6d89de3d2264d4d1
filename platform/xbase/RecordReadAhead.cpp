#include "platform/xbase/RecordReadAhead.h"

#include <algorithm>
#include <cstring>
#include <sys/mman.h>
#include <utility>

namespace xbase
{

namespace
{

constexpr std::size_t kBudget = 3u << 20;
// Runs are read through this buffer, at the front of the mapping.
constexpr std::size_t kBounce = 256u << 10;
// Needed records closer than this go in one read: a system call costs about as much here as
// copying a few kilobytes more.
constexpr std::size_t kMergeGap = 8u << 10;

// A needed record: its number above, its place in walk order below, so that sorting the slots
// sorts by record number.
std::uint64_t slotOf(std::uint32_t record, std::size_t place)
{
    return std::uint64_t(record) << 32 | place;
}
std::uint32_t recordOf(std::uint64_t slot)
{
    return static_cast<std::uint32_t>(slot >> 32);
}
std::size_t placeOf(std::uint64_t slot)
{
    return static_cast<std::uint32_t>(slot);
}

} // namespace

std::size_t RecordReadAhead::capacity(std::size_t recordLength)
{
    // Per record: its image, its number in the plan, its sort slot.
    return std::max<std::size_t>(1, (kBudget - kBounce) / (recordLength + 4 + 8));
}

RecordReadAhead::~RecordReadAhead()
{
    clear();
}

RecordReadAhead::RecordReadAhead(RecordReadAhead &&other) noexcept
{
    *this = std::move(other);
}

RecordReadAhead &RecordReadAhead::operator=(RecordReadAhead &&other) noexcept
{
    if (this != &other) {
        clear();
        memory_ = std::exchange(other.memory_, nullptr);
        mapped_ = std::exchange(other.mapped_, 0);
        recordLength_ = other.recordLength_;
        room_ = std::exchange(other.room_, 0);
        walk_ = std::exchange(other.walk_, nullptr);
        count_ = std::exchange(other.count_, 0);
        next_ = std::exchange(other.next_, 0);
        stamp_ = other.stamp_;
        filled_ = std::exchange(other.filled_, false);
    }
    return *this;
}

void RecordReadAhead::clear()
{
    if (memory_)
        munmap(memory_, mapped_);
    memory_ = nullptr;
    mapped_ = 0;
    room_ = 0;
    walk_ = nullptr;
    count_ = 0;
    next_ = 0;
    filled_ = false;
}

std::span<std::uint32_t> RecordReadAhead::plan(const DbfTable &dbf, std::size_t records)
{
    filled_ = false;
    count_ = 0;
    next_ = 0;
    const std::size_t length = dbf.header().recordLength;
    records = std::min(records, capacity(length));
    if (records == 0 || length == 0)
        return {};
    if (records > room_ || length != recordLength_) {
        clear();
        // Windows grow as a walk goes on: leave room for the next one or two.
        const std::size_t room = std::min(capacity(length), records * 2);
        const std::size_t bytes = kBounce + room * (length + 4 + 8);
        void *at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (at == MAP_FAILED)
            return {};
        memory_ = static_cast<std::uint8_t *>(at);
        mapped_ = bytes;
        room_ = room;
        recordLength_ = length;
        walk_ = reinterpret_cast<std::uint32_t *>(memory_ + kBounce + room * length);
    }
    return {walk_, records};
}

Status RecordReadAhead::fill(const DbfTable &dbf, std::size_t planned)
{
    filled_ = false;
    count_ = 0;
    next_ = 0;
    if (!memory_ || planned > room_)
        return Status::error(dbf.path() + ": no room planned for reading ahead");
    const std::size_t length = recordLength_;
    std::uint8_t *const bounce = memory_;
    std::uint8_t *const images = memory_ + kBounce;
    std::uint64_t *const slots = reinterpret_cast<std::uint64_t *>(walk_ + room_);
    std::size_t needed = 0;
    for (std::size_t i = 0; i < planned; ++i) {
        if (walk_[i] == 0 || walk_[i] > dbf.recordCount())
            walk_[i] = 0; // never taken: the caller's own read says what is wrong
        else
            slots[needed++] = slotOf(walk_[i], i);
    }
    std::sort(slots, slots + needed);

    const std::size_t perRun = kBounce / length;
    const std::size_t gapRecords = kMergeGap / length;
    for (std::size_t i = 0; i < needed;) {
        const std::uint32_t first = recordOf(slots[i]);
        std::uint32_t last = first;
        std::size_t j = i + 1;
        for (; j < needed; ++j) {
            const std::uint32_t r = recordOf(slots[j]);
            if (r - last > gapRecords + 1 || r - first >= perRun)
                break;
            last = r;
        }
        const std::uint32_t run = last - first + 1;
        if (run == 1) {
            std::uint8_t *const to = images + placeOf(slots[i]) * length;
            if (Status s = dbf.readRecordRun(first, 1, {to, length}); !s)
                return s;
            for (std::size_t k = i + 1; k < j; ++k)
                std::memcpy(images + placeOf(slots[k]) * length, to, length);
        } else {
            if (Status s = dbf.readRecordRun(first, run, {bounce, run * length}); !s)
                return s;
            for (std::size_t k = i; k < j; ++k)
                std::memcpy(images + placeOf(slots[k]) * length,
                            bounce + std::size_t(recordOf(slots[k]) - first) * length, length);
        }
        i = j;
    }
    count_ = planned;
    stamp_ = dbf.changeStamp();
    filled_ = true;
    return Status::ok();
}

bool RecordReadAhead::current(const DbfTable &dbf) const
{
    return filled_ && stamp_ == dbf.changeStamp();
}

bool RecordReadAhead::stale(const DbfTable &dbf) const
{
    return filled_ && stamp_ != dbf.changeStamp();
}

bool RecordReadAhead::take(std::uint32_t record, std::string &image)
{
    if (!filled_)
        return false;
    while (next_ < count_ && walk_[next_] != record)
        ++next_;
    if (next_ >= count_)
        return false;
    const char *const at =
        reinterpret_cast<const char *>(memory_ + kBounce) + next_ * recordLength_;
    ++next_;
    // A damaged flag byte: the caller's own read reports it.
    if (at[0] != ' ' && at[0] != '*')
        return false;
    image.assign(at, recordLength_);
    return true;
}

} // namespace xbase
