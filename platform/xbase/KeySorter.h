#pragma once
// Sorts (key, record number) pairs for building a tag, in bounded memory: pairs gather in a
// buffer of at most `memoryBudget` bytes; a full buffer is sorted and spilled to an unnamed
// temporary file as one run, and the runs are merged at the end. A re-index of a large table
// therefore needs memory for one buffer, not for the table.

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
    static constexpr std::size_t kDefaultMemoryBudget = 16u << 20;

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
    Status spill();
    void sortBuffer(std::vector<std::uint32_t> &order) const;

    std::size_t keyLength_;
    std::size_t entrySize_; // key bytes, then the record number big-endian: memcmp order
    std::size_t capacityEntries_;
    std::vector<char> buffer_;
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
