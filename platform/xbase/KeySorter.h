#pragma once
// Sorts (key, record number) pairs for building a tag, in bounded memory: pairs gather in a
// buffer of at most `memoryBudget` bytes (sort space included); a full buffer is sorted and
// spilled to an unnamed temporary file as one run, and the runs are merged at the end. A
// re-index of a large table therefore needs memory for one buffer, not for the table.
//
// A survey of the keys first (every key add() will get, in a pass of its own) lets the sorter
// keep only the bits in which the keys differ: when those and the record number fit in 64 bits,
// each pair is one number, ordered as the pair, and keys are compared nowhere. The keys of a tag
// over dates, codes or numbered names mostly fit; keys of free text do not, and sort whole.

#include "platform/xbase/Status.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace xbase
{

class KeySorter
{
public:
    // What the sorters of one re-index share (they all fill in the same pass over the table):
    // a hundred thousand records' keys of two tags that pack sort without spilling, and more
    // memory hardly shortens the merge of a million.
    static constexpr std::size_t kDefaultMemoryBudget = 4u << 20;

    explicit KeySorter(std::size_t keyLength, std::size_t memoryBudget = kDefaultMemoryBudget);
    ~KeySorter();
    KeySorter(const KeySorter &) = delete;
    KeySorter &operator=(const KeySorter &) = delete;

    // The optional first pass, before any add(): every pair add() will then get, in any order.
    // A pair add() gets that the survey did not cover may be refused.
    void survey(std::string_view key, std::uint32_t record);
    // A survey made by the caller: every key differs from `sample` only in bits `varying` marks
    // (per key byte), and no record is beyond `maxRecord`.
    void surveyed(std::string_view sample, std::span<const std::uint8_t> varying,
                  std::uint32_t maxRecord);
    // Marks in `varying` the bits in which `other` differs from `sample` (both at least
    // varying.size() bytes).
    static void noteDifferences(std::span<std::uint8_t> varying, std::string_view sample,
                                std::string_view other);
    // Bytes one pair takes in the buffer, sort space included (as the survey so far allows): how
    // a shared budget is split. Then setMemoryBudget(), before the first add().
    std::size_t bytesPerKey() const;
    void setMemoryBudget(std::size_t bytes);
    // Splits `total` between the sorters (null ones left out) in proportion to bytesPerKey().
    static void shareMemory(std::span<const std::unique_ptr<KeySorter>> sorters,
                            std::size_t total = kDefaultMemoryBudget);

    // `key` must be exactly keyLength bytes.
    Status add(std::string_view key, std::uint32_t record);
    // Hands every pair to `sink` in ascending (key bytes, record number) order. Call once.
    Status drain(const std::function<Status(std::string_view key, std::uint32_t record)> &sink);

    std::uint64_t count() const { return count_; }
    std::size_t runCount() const { return runs_.size(); }
    // Whether the pairs are sorted as numbers (see above); settled by the first add().
    bool packed() const { return packing_ != nullptr; }

private:
    // One entry to sort whole: eight of its bytes as a big-endian number (so that comparing
    // numbers compares those bytes), and the entry's place.
#pragma pack(push, 4)
    struct Item {
        std::uint64_t prefix;
        std::uint32_t index;
    };
#pragma pack(pop)
    struct Packing;
    struct Run {
        std::uint64_t offset;
        std::uint64_t entries;
    };

    void settle();
    std::size_t capacityFor(std::size_t budget) const;
    Status addPacked(std::string_view key, std::uint32_t record);
    Status spill();
    Status appendToSpill(const void *data, std::size_t bytes);
    void sortBuffer(std::vector<Item> &order) const;
    void sortPacked();
    Status drainPacked(const std::function<Status(std::string_view, std::uint32_t)> &sink);
    Status drainWhole(const std::function<Status(std::string_view, std::uint32_t)> &sink);

    std::size_t keyLength_;
    std::size_t entrySize_; // whole entries: key bytes, then the record number big-endian
    std::size_t budget_;
    std::size_t capacityEntries_ = 0; // set by settle()
    bool settled_ = false;

    // The survey: a key, the bits in which others differ from it, the largest record.
    std::string sample_;
    std::vector<std::uint8_t> varying_;
    std::uint32_t maxRecord_ = 0;
    std::uint64_t surveyed_ = 0;

    std::unique_ptr<Packing> packing_;
    std::vector<std::uint64_t> packed_; // pairs as numbers
    std::uint32_t lastRecord_ = 0;
    bool ascending_ = true; // records arrived in ascending order: equal keys need no sorting

    std::vector<char> buffer_;          // whole entries
    std::vector<std::uint8_t> differs_; // per byte position: nonzero where some entry differs

    std::vector<Run> runs_;
    std::FILE *spillFile_ = nullptr;
    std::uint64_t spillEnd_ = 0;
    std::uint64_t count_ = 0;
};

} // namespace xbase
