#pragma once
// Builds one tree from (key, record) pairs handed over in ascending order: leaves filled as full
// as they go, left to right, interior levels above them, the root written last. Holds one node
// per level in memory and writes pages straight to the file at its end.

#include "platform/xbase/CdxPager.h"

#include <optional>

namespace xbase::cdx
{

class BulkBuilder
{
public:
    // `maxRecno` sizes the record-number field of every leaf (the table's record count).
    BulkBuilder(Pager &pager, std::uint16_t keyLength, std::uint32_t maxRecno);

    // Pairs must come in ascending (key, record) order; `key` shorter than the key length is
    // padded with blanks.
    Status add(std::string_view key, std::uint32_t recno);
    // Writes what is left; returns the root's offset. With `rootAt`, the root is written there
    // (an existing tree keeps its root page) and the page first set aside for it is freed.
    Result<std::uint32_t> finish(std::optional<std::uint32_t> rootAt = std::nullopt);

    std::uint64_t count() const { return count_; }

private:
    struct Level {
        Node node;
        std::uint32_t offset = 0;
        std::size_t bytes = 0; // leaf bytes used so far (leaves only)
        std::uint64_t nodes = 0;
    };
    Status push(std::size_t level, Entry entry);
    Status emit(std::size_t level, std::uint32_t right);
    std::size_t leafCost(const Level &level, const Entry &entry) const;

    Pager &pager_;
    std::uint16_t keyLength_;
    std::uint32_t maxRecno_;
    LeafLayout layout_;
    std::vector<Level> levels_;
    std::vector<Entry> spare_;
    std::uint64_t count_ = 0;
    Entry last_;
    bool finished_ = false;
};

} // namespace xbase::cdx
