// The integrity check of a compound index: every rule a reader or another writer relies on,
// walked level by level so that each page is read once and memory stays at one level's offsets.

#include "platform/xbase/CdxEndian.h"
#include "platform/xbase/CdxIndex.h"

#include <unordered_set>

namespace xbase
{

namespace
{

// Levels 0 to 31 are accepted; a tree that reaches a 33rd level is reported as damaged.
constexpr std::size_t kMaxDepth = 32;

// Walks one tree at a time, breadth first. The set of seen pages belongs to the caller and
// outlives each run, so a page shared by two tags, or by a node and a header, is caught as well as
// a loop within one tree.
class TreeCheck
{
public:
    TreeCheck(cdx::Pager &pager, std::unordered_set<std::uint32_t> &seen)
        : pager_(pager), seen_(seen)
    {
    }

    Status claim(std::uint32_t offset, const std::string &what)
    {
        if (!seen_.insert(offset).second)
            return fail(what + " uses page " + std::to_string(offset) + ", which is reached twice");
        return Status::ok();
    }

    // Walks the tree of `name`; with `records`, no record outside 1..records or indexed twice,
    // and unless `partial` (a tag with a FOR condition) every one of them indexed.
    Status run(const std::string &name, std::uint32_t root, std::uint16_t keyLength,
               std::optional<std::uint32_t> records, bool partial = false)
    {
        name_ = name;
        struct Pending {
            std::uint32_t offset;
            cdx::Entry separator; // what the parent says is this node's last entry
            bool hasSeparator;
        };
        std::vector<Pending> level{{root, {}, false}};
        // One slot more than there are records, so a record number is its own index; slot 0 stays
        // unused.
        std::vector<bool> indexed(records ? std::size_t(*records) + 1 : 0, false);
        std::uint64_t keys = 0;
        for (std::size_t depth = 0;; ++depth) {
            if (depth >= kMaxDepth)
                return fail("more than " + std::to_string(kMaxDepth) + " levels");
            std::vector<Pending> below;
            std::optional<bool> leafLevel;
            // Reset for each level but kept from node to node within it, so the last entry of one
            // sibling is also compared with the first entry of the next.
            const cdx::Entry *previous = nullptr;
            std::shared_ptr<const cdx::Node> previousLeaf;
            for (std::size_t i = 0; i < level.size(); ++i) {
                const Pending &p = level[i];
                // The offset is checked and claimed before the page is loaded, so a bad or
                // repeated link ends the walk without being followed.
                if (Status s = pager_.checkNodeOffset(p.offset, "a node of " + name_); !s)
                    return s;
                if (Status s = claim(p.offset, "tag " + name_); !s)
                    return s;
                Result<std::shared_ptr<const cdx::Node>> loaded = pager_.node(p.offset, keyLength);
                if (!loaded)
                    return loaded.status();
                const cdx::Node &n = **loaded;
                const std::string where = " at offset " + std::to_string(p.offset);
                // The root mark must be present at depth 0 and absent everywhere below.
                if (n.root != (depth == 0))
                    return fail(depth == 0 ? "root" + where + " lacks the root mark"
                                           : "node" + where + " is marked as a root");
                // The first node of a level decides whether it is a leaf level, and its siblings
                // must agree.
                if (leafLevel && *leafLevel != n.leaf)
                    return fail("leaves at different depths (level " + std::to_string(depth) + ")");
                leafLevel = n.leaf;
                // Only the root may be empty: a tree built without any keys is a single empty root
                // leaf.
                if (n.entries.empty() && depth > 0)
                    return fail("empty node" + where);
                // The expected links come from the node's place in the level, so neighbours under
                // different parents must be linked too. For nodes at 1024, 2048 and 4096, the
                // middle one must hold 1024/4096.
                const std::uint32_t left = i == 0 ? cdx::kNoPage : level[i - 1].offset;
                const std::uint32_t right =
                    i + 1 == level.size() ? cdx::kNoPage : level[i + 1].offset;
                if (n.left != left || n.right != right)
                    return fail("sibling links of the node" + where + " are " +
                                std::to_string(n.left) + "/" + std::to_string(n.right) +
                                " instead of " + std::to_string(left) + "/" +
                                std::to_string(right));
                // A parent entry repeats the last pair of its child. If the parent says SMITH,
                // record 12, the child must end with exactly that key and record, or a search
                // could descend into the wrong node.
                if (p.hasSeparator &&
                    (n.entries.empty() || n.entries.back().key != p.separator.key ||
                     n.entries.back().recno != p.separator.recno))
                    return fail("the parent's entry for the node" + where + " is not its last key");
                for (const cdx::Entry &e : n.entries) {
                    if (previous && !cdx::entryLess(*previous, e.key, e.recno))
                        return fail("keys out of order" + where + " (record " +
                                    std::to_string(e.recno) + ")");
                    previous = &e;
                    if (!n.leaf) {
                        // Children are queued in key order, which makes the next level run left to
                        // right, as the sibling and order checks expect.
                        below.push_back({e.child, e, true});
                        continue;
                    }
                    ++keys;
                    if (records) {
                        // The range test must come before the lookup below, which uses the record
                        // number as an index.
                        if (e.recno == 0 || e.recno > *records)
                            return fail("record " + std::to_string(e.recno) + where +
                                        " is outside the table's " + std::to_string(*records) +
                                        " records");
                        if (indexed[e.recno])
                            return fail("record " + std::to_string(e.recno) + " is indexed twice");
                        indexed[e.recno] = true;
                    }
                }
                // `previous` points into this node; keep the node alive for the next one.
                previousLeaf = *loaded;
            }
            if (*leafLevel) {
                // Out-of-range and repeated records were refused above, so a matching total proves
                // that each record is indexed: three accepted keys for three records can only be
                // 1, 2 and 3. A partial tag may have fewer.
                if (records && !partial && keys != *records)
                    return fail(std::to_string(keys) + " keys for " + std::to_string(*records) +
                                " records");
                return Status::ok();
            }
            // The finished level's offsets are dropped here, so the walk holds at most this level
            // and the one being gathered below it.
            level = std::move(below);
        }
    }

private:
    Status fail(const std::string &what) const
    {
        return Status::error(pager_.fileName() + ": tag " + name_ + " is damaged: " + what);
    }

    cdx::Pager &pager_;
    std::unordered_set<std::uint32_t> &seen_;
    std::string name_;
};

} // namespace

// Checks the directory tree, then each tag's header and tree, then the free list, and returns the
// first problem found. Without a record count, the rules on record numbers are skipped and only
// the structure is checked.
Status CdxIndex::check(std::optional<std::uint32_t> recordCount)
{
    if (Status s = loadDirectory(); !s)
        return s;
    // The directory's own header takes the first two pages of the file, so they count as used from
    // the start.
    std::unordered_set<std::uint32_t> seen{0, cdx::kPageSize};
    TreeCheck walker(*pager_, seen);
    // The directory's entries stand for tags rather than table records, so no record count is
    // passed.
    if (Status s =
            walker.run("directory", directory_->root(), cdx::kDirectoryKeyLength, std::nullopt);
        !s)
        return s;
    for (std::size_t i = 0; i < tags_.size(); ++i) {
        const CdxTagInfo &info = tags_[i];
        // A tag header spans two pages, and both are claimed so that neither can also serve as a
        // node or a free page.
        for (std::uint32_t half : {0u, std::uint32_t(cdx::kPageSize)})
            if (Status s = walker.claim(info.headerOffset + half, "the header of " + info.name); !s)
                return s;
        if (Status s = walker.run(info.name, trees_[i]->root(), info.keyLength, recordCount,
                                  !info.forExpression.empty());
            !s)
            return s;
    }
    // The free list: valid pages, none in use, no loop (a loop reaches a page twice).
    for (std::uint32_t page = pager_->freeListHead(); page != 0 && page != cdx::kNoPage;) {
        if (Status s = pager_->checkNodeOffset(page, "the free list"); !s)
            return s;
        // This relies on the walks above having filled the set: a page that is already in it is
        // either part of a tree or header, or was met earlier in this list.
        if (!seen.insert(page).second)
            return Status::error(fileName() + ": free page " + std::to_string(page) +
                                 " is in use or listed twice");
        Result<std::uint32_t> next = pager_->nextFreePage(page);
        if (!next)
            return next.status();
        page = *next;
    }
    return Status::ok();
}

} // namespace xbase
