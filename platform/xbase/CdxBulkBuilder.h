#pragma once
// Builds one tree from (key, record) pairs handed over in ascending order: leaves filled as full
// as they go, left to right, interior levels above them, the root written last. Holds one node
// per level in memory and writes pages straight to the file at its end.

#include "platform/xbase/CdxPager.h"

#include <array>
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
    // The leaf being filled is encoded as entries arrive: every leaf of the tree has the same
    // layout (sized for maxRecno), so an entry's bytes are final once it is in.
    struct Leaf {
        PageCache::Page page{};
        std::uint32_t offset = 0;
        std::uint32_t left = kNoPage;
        std::size_t entries = 0;
        std::size_t keyEnd = kPageSize; // where the stored key bytes begin
    };
    struct Level {
        Node node;
        std::uint32_t offset = 0;
        std::uint64_t nodes = 0;
    };
    Status startLeaf();
    Status writeLeaf(std::uint32_t right, bool root, std::uint32_t at);
    Status push(std::size_t level, Entry entry);
    Status emit(std::size_t level, std::uint32_t right);

    Pager &pager_;
    std::uint16_t keyLength_;
    std::uint32_t maxRecno_;
    LeafLayout layout_;
    PageCache::Page emptyLeaf_{}; // the header every leaf starts from
    std::optional<Leaf> leaf_;
    std::vector<Level> levels_; // above the leaves: levels_[0] holds the leaves' separators
    std::array<char, kMaxKeyLength> last_{};
    std::uint32_t lastRecno_ = 0;
    std::uint64_t count_ = 0;
    bool finished_ = false;
};

} // namespace xbase::cdx
