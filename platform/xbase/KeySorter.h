#pragma once
// Sorts (key, record number) pairs for building a tag, in bounded memory: pairs gather in a
// buffer of at most `memoryBudget` bytes (sort space included); a full buffer is sorted and
// spilled to an unnamed temporary file as one run, and the runs are merged at the end. A
// re-index of a large table therefore needs memory for one buffer, not for the table.

#include "platform/xbase/Status.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace xbase
{

class KeySorter
{
public:
    // What the sorters of one re-index share (they all fill in the same pass over the table):
    // a hundred thousand keys of two tags sort without spilling.
    static constexpr std::size_t kDefaultMemoryBudget = 8u << 20;
    // Bytes one pair takes in the buffer, sort space included: how a shared budget is split.
    static std::size_t bytesPerKey(std::size_t keyLength);

    KeySorter(std::size_t keyLength, std::size_t memoryBudget = kDefaultMemoryBudget);
    ~KeySorter();
    KeySorter(const KeySorter &) = delete;
    KeySorter &operator=(const KeySorter &) = delete;

    // `key` must be exactly keyLength bytes.
    Status add(std::string_view key, std::uint32_t record);
    // Hands every pair to `sink` in ascending (key bytes, record number) order. Call once.
    Status drain(const std::function<Status(std::string_view key, std::uint32_t record)> &sink);

    std::uint64_t count() const { return count_; }
    std::size_t runCount() const { return runs_.size(); }

private:
    // One entry to sort: eight of its bytes as a big-endian number (so that comparing numbers
    // compares those bytes), and the entry's place.
#pragma pack(push, 4)
    struct Item {
        std::uint64_t prefix;
        std::uint32_t index;
    };
#pragma pack(pop)
    Status spill();
    void sortBuffer(std::vector<Item> &order) const;
    void release();

    std::size_t keyLength_;
    std::size_t entrySize_; // key bytes, then the record number big-endian: memcmp order
    std::size_t capacityEntries_;
    std::vector<char> buffer_;
    std::vector<std::uint8_t> differs_; // per byte position: nonzero where some entry differs
    struct Run {
        std::uint64_t offset;
        std::uint64_t entries;
    };
    std::vector<Run> runs_;
    std::FILE *spillFile_ = nullptr;
    std::uint64_t spillEnd_ = 0;
    std::uint64_t count_ = 0;
};

} // namespace xbase
