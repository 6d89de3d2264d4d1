#pragma once
// The B+tree of one tag (or of the tag directory) inside a compound index.
//
// Keys are fixed-length byte strings ordered as unsigned bytes, ties broken by record number.
// Interior entries carry the last (key, record) of their child. The root never moves, so other
// programs that keep the header's root pointer stay right. A node that overflows is split (an
// append at the far right end keeps the left node full, as a bulk build would); a node that
// empties is freed and unlinked, one left sparse merges with a neighbour when they fit in one
// page; a root left with one child takes over the child's entries.

#include "platform/xbase/CdxPager.h"

#include <optional>

namespace xbase::cdx
{

// A place in a tree: the entry it stands on, plus a hint to step from it without a descent
// while nothing in the file changed.
struct Cursor {
    std::string key;
    std::uint32_t recno = 0;
    std::uint32_t leaf = 0;
    std::uint32_t slot = 0;
    std::uint64_t generation = 0;
};

enum class SeekOutcome {
    PastEnd, // every key is smaller: no entry, the cursor is unchanged
    Found,   // the cursor stands on the first key that starts with the search text
    After,   // no key starts with it; the cursor stands on the first greater key
};

class Tree
{
public:
    Tree(Pager &pager, std::uint32_t root, std::uint16_t keyLength)
        : pager_(pager), root_(root), keyLength_(keyLength)
    {
    }

    std::uint16_t keyLength() const { return keyLength_; }
    std::uint32_t root() const { return root_; }
    // After a rebuild or another writer's change moved the root.
    void resetRoot(std::uint32_t root) { root_ = root; }

    // False when the tree is empty.
    Result<bool> first(Cursor &cursor);
    Result<bool> last(Cursor &cursor);
    // False at the end (beginning); the cursor then keeps its entry.
    Result<bool> next(Cursor &cursor);
    Result<bool> prev(Cursor &cursor);
    // The step of next() (forward) or prev() made from the cached leaf alone, touching no file:
    // false, the cursor unchanged, when it would leave the leaf, the leaf is no longer cached,
    // something changed since the cursor was placed, or the leaf's keys are out of order (the
    // full step then says what is wrong). Sound without the lock while the pager is up to date.
    bool stepInLeaf(Cursor &cursor, bool forward) const;
    // The record numbers of the entries from the cursor's on (its own first), as many as fit in
    // `out`, read from the leaf pages in place: a look ahead that neither moves the cursor nor
    // fills the node cache. Fewer at the end of the tree, at a damaged leaf, or when something
    // changed since the cursor was placed (then the cursor's alone); the caller's own steps
    // report what is wrong.
    std::size_t recordsAhead(const Cursor &cursor, std::span<std::uint32_t> out);

    // First entry whose first key.size() bytes are >= `key` (a search text longer than the key
    // length is cut to it).
    Result<SeekOutcome> seek(std::string_view key, Cursor &cursor);
    // First entry >= (key, recno); false when there is none.
    Result<bool> seekEntry(std::string_view key, std::uint32_t recno, Cursor &cursor);

    // `key` shorter than the key length is padded with blanks; longer is an error.
    Status insert(std::string_view key, std::uint32_t recno);
    // False when (key, recno) is not in the tree.
    Result<bool> remove(std::string_view key, std::uint32_t recno);

    // Every entry of the tree in order (small trees: the tag directory).
    Result<std::vector<Entry>> entries();

private:
    struct Step {
        Step(std::uint32_t at, std::shared_ptr<const Node> decoded, std::size_t slot)
            : offset(at), node(std::move(decoded)), index(slot)
        {
        }
        std::uint32_t offset;
        std::shared_ptr<const Node> node;
        std::size_t index;
        // A leaf searched in its page (no node): its entry count and the entry at `index`.
        std::size_t count = 0;
        std::string key;
        std::uint32_t recno = 0;
        // The node was decoded for this change alone (not cached): its entries may be taken.
        bool owned = false;
    };
    enum class LeafAccess {
        Decode,    // decoded and cached
        InPage,    // searched in its page when not decoded already: where a search lands
        ForChange, // decoded for the change about to replace it, unless cached already
        Offset,    // found but not searched, when not decoded already: a change made in its page
    };
    // The entries of the leaf a change's path ends at, taken when the path owns the node.
    static std::vector<Entry> takeEntries(Step &leaf);
    template <typename Before>
    Status descend(Before before, std::vector<Step> &path, bool &pastEnd,
                   LeafAccess leafAccess = LeafAccess::Decode);
    Status wrongRoot(std::uint32_t offset, std::size_t depth) const;
    Status duplicate(std::uint32_t recno) const;
    // The decoded node of a step of a path (interior steps may hold none yet).
    Result<std::shared_ptr<const Node>> nodeOf(Step &step);
    Result<std::string> locate(std::string_view key, std::uint32_t recno, std::vector<Step> &path,
                               bool &pastEnd, LeafAccess leafAccess = LeafAccess::Decode);
    Result<std::string> fitKey(std::string_view key) const;
    Result<bool> edge(Cursor &cursor, bool leftmost);
    Result<bool> hop(std::uint32_t &offset, std::shared_ptr<const Node> &node, bool rightward,
                     std::size_t hopsSoFar);
    Result<bool> settle(std::vector<Step> &path, bool pastEnd, Cursor &cursor);
    Result<std::vector<Entry>> writeSiblings(std::vector<std::vector<Entry>> &chunks, bool leaf,
                                             std::optional<std::uint32_t> first, std::uint32_t left,
                                             std::uint32_t right);
    // `leafSize`: leafBytes(content) when the caller knows it.
    Status rewrite(std::vector<Step> &path, std::vector<Entry> content, bool appendAtEnd,
                   std::optional<std::size_t> leafSize = std::nullopt);
    // `leafSize`: leafBytes(content) when the node is a leaf.
    Result<bool> mergeIfSparse(const Step &step, std::size_t slot, std::vector<Entry> &content,
                               std::size_t leafSize, std::vector<Entry> &above);
    Status relink(std::uint32_t offset, std::optional<std::uint32_t> left,
                  std::optional<std::uint32_t> right);
    Status collapseRoot();
    Status outOfOrder(const Cursor &cursor) const;
    void place(Cursor &cursor, std::uint32_t leaf, std::size_t slot, const Entry &entry) const;
    void place(Cursor &cursor, std::uint32_t leaf, std::size_t slot, std::string_view key,
               std::uint32_t recno) const;

    Pager &pager_;
    std::uint32_t root_;
    std::uint16_t keyLength_;
};

} // namespace xbase::cdx
