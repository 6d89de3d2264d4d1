#include "platform/xbase/CdxTree.h"

#include "platform/xbase/CdxEndian.h"

#include <algorithm>

namespace xbase::cdx
{

namespace
{

// Deeper than any index of 2^32 records can be: a longer descent is a loop in the file.
constexpr std::size_t kMaxDepth = 32;

bool sameEntry(const Entry &a, const Entry &b)
{
    return a.recno == b.recno && a.key == b.key;
}

// Cuts `content` into nodes that fit. One node when it fits; else evenly sized nodes, unless the
// change was an append at the right end of the tree, where the left nodes stay full.
// `leafSize` is leafBytes(content) for a leaf.
std::vector<std::vector<Entry>> partition(std::vector<Entry> content, bool leaf,
                                          std::uint16_t keyLength, bool appendAtEnd,
                                          std::size_t leafSize = 0)
{
    std::vector<std::vector<Entry>> chunks;
    if (content.empty())
        return chunks;
    const auto fits = [&](std::span<const Entry> part) {
        return leaf ? leafFits(part, keyLength) : part.size() <= interiorCapacity(keyLength);
    };
    if (leaf ? leafSize <= kPageSize : fits(content)) {
        chunks.push_back(std::move(content));
        return chunks;
    }
    // Greedy fill: as many entries per node as fit.
    const std::size_t interiorFill = std::max<std::size_t>(interiorCapacity(keyLength), 1);
    std::vector<std::size_t> cuts; // start of each chunk
    for (std::size_t start = 0; start < content.size();) {
        const std::span<const Entry> rest(content.data() + start, content.size() - start);
        cuts.push_back(start);
        start += leaf ? leafPrefixThatFits(rest, keyLength) : std::min(rest.size(), interiorFill);
    }
    cuts.push_back(content.size());
    const std::size_t parts = cuts.size() - 1;
    if (!appendAtEnd) {
        // Even counts when every part still fits.
        std::vector<std::size_t> even;
        for (std::size_t i = 0; i <= parts; ++i)
            even.push_back(content.size() * i / parts);
        bool ok = true;
        for (std::size_t i = 0; i < parts && ok; ++i)
            ok = even[i + 1] > even[i] &&
                 fits(std::span<const Entry>(content.data() + even[i], even[i + 1] - even[i]));
        if (ok)
            cuts = std::move(even);
    }
    for (std::size_t i = 0; i < parts; ++i)
        chunks.emplace_back(std::make_move_iterator(content.begin() + cuts[i]),
                            std::make_move_iterator(content.begin() + cuts[i + 1]));
    return chunks;
}

Entry separatorOf(const std::vector<Entry> &chunk, std::uint32_t page)
{
    Entry e;
    e.key = chunk.back().key;
    e.recno = chunk.back().recno;
    e.child = page;
    return e;
}

// Tells the keys whose first wanted.size() bytes are below `wanted` (a seek's search text).
struct PrefixBelow {
    std::string_view wanted;
    bool operator()(std::string_view key, std::uint32_t) const
    {
        return compareKeys(key.substr(0, wanted.size()), wanted) < 0;
    }
};

// Steps `reader` to the first entry `before` does not tell; the count of entries passed.
template <typename Before> std::size_t scanLeaf(LeafReader &reader, const Before &before)
{
    std::size_t passed = 0;
    while (reader.next() && before(reader.key(), reader.recno()))
        ++passed;
    return passed;
}

// The same for a seek, comparing each key only from where it may differ from the search text:
// a key that shares more with the one before than that one shared with the search text is
// below it as well.
std::size_t scanLeaf(LeafReader &reader, const PrefixBelow &below)
{
    const std::string_view wanted = below.wanted;
    std::size_t passed = 0;
    std::size_t differs = 0; // where the last key passed differs from the search text
    while (reader.next()) {
        const std::size_t shared = reader.shared();
        if (passed == 0 || shared <= differs) {
            const std::string_view key = reader.key();
            std::size_t i = passed == 0 ? 0 : shared;
            while (i < wanted.size() && key[i] == wanted[i])
                ++i;
            if (i == wanted.size() ||
                static_cast<unsigned char>(key[i]) > static_cast<unsigned char>(wanted[i]))
                break;
            differs = i;
        }
        ++passed;
    }
    return passed;
}

} // namespace

Result<std::string> Tree::fitKey(std::string_view key) const
{
    if (key.size() > keyLength_)
        return Status::error(pager_.fileName() + ": key of " + std::to_string(key.size()) +
                             " bytes is longer than the tag's " + std::to_string(keyLength_));
    std::string padded(key);
    padded.resize(keyLength_, ' ');
    return padded;
}

// `before(key, recno)` tells the entries that lie before the place sought. Interior nodes not
// decoded already are searched in their page, since their entries are stored whole: a descent
// then decodes only its leaf, and interior steps of the path hold no node (nodeOf() gives it).
template <typename Before>
Status Tree::descend(Before before, std::vector<Step> &path, bool &pastEnd, LeafAccess leafAccess)
{
    path.clear();
    path.reserve(8); // deeper than any real tree: one allocation per descent
    pastEnd = false;
    std::uint32_t offset = root_;
    const std::size_t k = keyLength_;
    for (std::size_t depth = 0;; ++depth) {
        if (depth >= kMaxDepth)
            return Status::error(pager_.fileName() + ": the tree at offset " +
                                 std::to_string(root_) + " is deeper than " +
                                 std::to_string(kMaxDepth) + " levels (a loop in its nodes)");
        std::shared_ptr<const Node> node = pager_.cachedNode(offset, keyLength_);
        if (!node) {
            Result<const PageCache::Page *> page = pager_.page(offset);
            if (!page)
                return page.status();
            const std::uint8_t *p = (*page)->data();
            const std::uint16_t attributes = getLe16(p);
            const std::size_t count = getLe16(p + 2);
            if (attributes <= 1 && count > 0 && count <= interiorCapacity(keyLength_)) {
                if (attributes != (depth == 0 ? 1 : 0))
                    return wrongRoot(offset, depth);
                const auto entryAt = [&](std::size_t i) { return p + 12 + i * (k + 8); };
                std::size_t low = 0, high = count;
                while (low < high) {
                    const std::size_t mid = (low + high) / 2;
                    const std::uint8_t *e = entryAt(mid);
                    if (before(std::string_view(reinterpret_cast<const char *>(e), k),
                               getBe32(e + k)))
                        low = mid + 1;
                    else
                        high = mid;
                }
                if (low == count)
                    pastEnd = true; // past every key: on after the last child's last entry
                const std::size_t index = low == count ? count - 1 : low;
                path.push_back({offset, nullptr, index});
                offset = getBe32(entryAt(index) + k + 4);
                continue;
            }
            if (leafAccess == LeafAccess::Offset && attributes <= 3 && (attributes & 2) != 0) {
                if ((attributes & 1) != (depth == 0 ? 1 : 0))
                    return wrongRoot(offset, depth);
                path.push_back({offset, nullptr, 0});
                return Status::ok();
            }
            if (leafAccess == LeafAccess::InPage && (attributes & 2) != 0) {
                Result<LeafReader> reader = pager_.leafReader(offset, keyLength_);
                if (!reader)
                    return reader.status();
                if (reader->root() != (depth == 0))
                    return wrongRoot(offset, depth);
                Step step{offset, nullptr, 0};
                step.count = reader->count();
                step.index = scanLeaf(*reader, before);
                if (step.index < step.count) {
                    step.key = reader->key();
                    step.recno = reader->recno();
                }
                path.push_back(std::move(step));
                return Status::ok();
            }
            // A leaf, or a page that does not hold together: decoding says what it is.
            const bool own = leafAccess == LeafAccess::ForChange;
            Result<std::shared_ptr<const Node>> decoded =
                own ? pager_.uncachedNode(offset, keyLength_) : pager_.node(offset, keyLength_);
            if (!decoded)
                return decoded.status();
            node = std::move(decoded).value();
            if (own && node->leaf) {
                if (node->root != (depth == 0))
                    return wrongRoot(offset, depth);
                const auto it =
                    std::partition_point(node->entries.begin(), node->entries.end(),
                                         [&](const Entry &e) { return before(e.key, e.recno); });
                const auto index = static_cast<std::size_t>(it - node->entries.begin());
                path.emplace_back(offset, std::move(node), index);
                path.back().owned = true;
                return Status::ok();
            }
        }
        const Node &n = *node;
        if (n.root != (depth == 0))
            return wrongRoot(offset, depth);
        const auto it =
            std::partition_point(n.entries.begin(), n.entries.end(),
                                 [&](const Entry &e) { return before(e.key, e.recno); });
        const std::size_t index = static_cast<std::size_t>(it - n.entries.begin());
        if (n.leaf) {
            path.push_back({offset, node, index});
            return Status::ok();
        }
        if (index == n.entries.size()) {
            // Past every key: the search ends after the last child's last entry.
            pastEnd = true;
            path.push_back({offset, node, index - 1});
            offset = n.entries.back().child;
        } else {
            path.push_back({offset, node, index});
            offset = it->child;
        }
    }
}

Status Tree::wrongRoot(std::uint32_t offset, std::size_t depth) const
{
    return Status::error(
        pager_.fileName() + ": node at offset " + std::to_string(offset) +
        (depth == 0 ? " is the root but not marked so" : " is marked as a root below the root"));
}

Result<std::shared_ptr<const Node>> Tree::nodeOf(Step &step)
{
    if (!step.node) {
        Result<std::shared_ptr<const Node>> node = pager_.node(step.offset, keyLength_);
        if (!node)
            return node.status();
        step.node = std::move(node).value();
    }
    return step.node;
}

// Down to the first entry >= (key, recno); returns the key padded to the key length.
Result<std::string> Tree::locate(std::string_view key, std::uint32_t recno, std::vector<Step> &path,
                                 bool &pastEnd, LeafAccess leafAccess)
{
    Result<std::string> padded = fitKey(key);
    if (!padded)
        return padded;
    if (Status s = descend(
            [&](std::string_view k, std::uint32_t r) {
                const int c = compareKeys(k, *padded);
                return c < 0 || (c == 0 && r < recno);
            },
            path, pastEnd, leafAccess);
        !s)
        return s;
    return padded;
}

void Tree::place(Cursor &cursor, std::uint32_t leaf, std::size_t slot, std::string_view key,
                 std::uint32_t recno) const
{
    cursor.key = key;
    cursor.recno = recno;
    cursor.leaf = leaf;
    cursor.slot = static_cast<std::uint32_t>(slot);
    cursor.generation = pager_.generation();
}

void Tree::place(Cursor &cursor, std::uint32_t leaf, std::size_t slot, const Entry &entry) const
{
    cursor.key = entry.key;
    cursor.recno = entry.recno;
    cursor.leaf = leaf;
    cursor.slot = static_cast<std::uint32_t>(slot);
    cursor.generation = pager_.generation();
}

// Moves from a leaf to its right (or left) sibling, which must be a leaf whose keys lie beyond
// the ones left behind: anything else is a loop or a crossed link. False at the end of the chain.
Result<bool> Tree::hop(std::uint32_t &offset, std::shared_ptr<const Node> &node, bool rightward,
                       std::size_t hopsSoFar)
{
    if ((rightward ? node->right : node->left) == kNoPage)
        return false;
    if (hopsSoFar > 2) // only empty leaves make a walk hop twice, and there are none
        return Status::error(pager_.fileName() + ": empty leaves chained at offset " +
                             std::to_string(offset));
    const std::shared_ptr<const Node> from = node;
    offset = rightward ? node->right : node->left;
    Result<std::shared_ptr<const Node>> next = pager_.node(offset, keyLength_);
    if (!next)
        return next.status();
    node = *next;
    if (!node->leaf)
        return Status::error(pager_.fileName() + ": leaf sibling at offset " +
                             std::to_string(offset) + " is not a leaf");
    const Node &lower = rightward ? *from : *node;
    const Node &upper = rightward ? *node : *from;
    if (!lower.entries.empty() && !upper.entries.empty() &&
        !entryLess(lower.entries.back(), upper.entries.front().key, upper.entries.front().recno))
        return Status::error(pager_.fileName() + ": leaf at offset " + std::to_string(offset) +
                             " is out of order with its neighbour");
    return true;
}

// After a descent: stand on the leaf entry the path ends at, or on the first entry of the next
// leaves when the path ends past its leaf's last entry.
Result<bool> Tree::settle(std::vector<Step> &path, bool pastEnd, Cursor &cursor)
{
    if (pastEnd)
        return false;
    Step &last = path.back();
    if (!last.node && last.index < last.count) {
        place(cursor, last.offset, last.index, last.key, last.recno);
        return true;
    }
    if (Result<std::shared_ptr<const Node>> loaded = nodeOf(last); !loaded)
        return loaded.status();
    std::uint32_t offset = last.offset;
    std::shared_ptr<const Node> node = last.node;
    std::size_t slot = last.index;
    for (std::size_t hops = 0; slot >= node->entries.size(); ++hops) {
        Result<bool> moved = hop(offset, node, true, hops);
        if (!moved || !*moved)
            return moved;
        slot = 0;
    }
    place(cursor, offset, slot, node->entries[slot]);
    return true;
}

Result<bool> Tree::edge(Cursor &cursor, bool leftmost)
{
    std::uint32_t offset = root_;
    for (std::size_t depth = 0; depth < kMaxDepth; ++depth) {
        Result<std::shared_ptr<const Node>> node = pager_.node(offset, keyLength_);
        if (!node)
            return node.status();
        const Node &n = **node;
        if (n.entries.empty()) {
            if (depth == 0 && n.leaf)
                return false;
            return Status::error(pager_.fileName() + ": empty node at offset " +
                                 std::to_string(offset) + " below the root");
        }
        const Entry &e = leftmost ? n.entries.front() : n.entries.back();
        if (n.leaf) {
            place(cursor, offset, leftmost ? 0 : n.entries.size() - 1, e);
            return true;
        }
        offset = e.child;
    }
    return Status::error(pager_.fileName() + ": the tree at offset " + std::to_string(root_) +
                         " loops");
}

Result<bool> Tree::first(Cursor &cursor)
{
    return edge(cursor, true);
}

Result<bool> Tree::last(Cursor &cursor)
{
    return edge(cursor, false);
}

Result<bool> Tree::next(Cursor &cursor)
{
    if (cursor.generation == pager_.generation()) {
        Result<std::shared_ptr<const Node>> node = pager_.node(cursor.leaf, keyLength_);
        if (!node)
            return node.status();
        std::vector<Step> path{{cursor.leaf, *node, std::size_t(cursor.slot) + 1}};
        // Every step must move forward, so damaged links cannot make a walk go round for ever.
        const Entry from{cursor.key, cursor.recno, 0};
        Result<bool> moved = settle(path, false, cursor);
        if (moved && *moved && !entryLess(from, cursor.key, cursor.recno))
            return outOfOrder(cursor);
        return moved;
    }
    // Something changed since the cursor was placed: find the first entry after it again.
    const std::string key = cursor.key;
    const std::uint32_t recno = cursor.recno;
    std::vector<Step> path;
    bool pastEnd = false;
    if (Status s = descend(
            [&](std::string_view k, std::uint32_t r) {
                const int c = compareKeys(k, key);
                return c < 0 || (c == 0 && r <= recno);
            },
            path, pastEnd, LeafAccess::InPage);
        !s)
        return s;
    return settle(path, pastEnd, cursor);
}

bool Tree::stepInLeaf(Cursor &cursor, bool forward) const
{
    if (cursor.generation != pager_.generation())
        return false;
    const std::shared_ptr<const Node> node = pager_.cachedNode(cursor.leaf, keyLength_);
    if (!node || !node->leaf || cursor.slot >= node->entries.size())
        return false;
    if (forward ? cursor.slot + 1 >= node->entries.size() : cursor.slot == 0)
        return false;
    const std::size_t slot = forward ? cursor.slot + 1 : cursor.slot - 1;
    const Entry &to = node->entries[slot];
    const Entry &from = node->entries[cursor.slot];
    if (from.recno != cursor.recno || from.key != cursor.key)
        return false;
    if (forward ? !entryLess(from, to.key, to.recno) : !entryLess(to, from.key, from.recno))
        return false;
    place(cursor, cursor.leaf, slot, to);
    return true;
}

std::size_t Tree::recordsAhead(const Cursor &cursor, std::span<std::uint32_t> out)
{
    if (out.empty())
        return 0;
    std::size_t n = 0;
    out[n++] = cursor.recno;
    if (cursor.generation != pager_.generation())
        return n;
    std::uint32_t offset = cursor.leaf;
    std::size_t skip = std::size_t(cursor.slot) + 1;
    while (n < out.size() && offset != kNoPage) {
        Result<LeafReader> reader = pager_.leafReader(offset, keyLength_);
        if (!reader)
            break;
        while (n < out.size() && reader->next()) {
            if (skip > 0)
                --skip;
            else
                out[n++] = reader->recno();
        }
        offset = reader->right();
    }
    return n;
}

Result<bool> Tree::prev(Cursor &cursor)
{
    std::uint32_t offset = cursor.leaf;
    std::shared_ptr<const Node> node;
    std::size_t slot = cursor.slot;
    if (cursor.generation == pager_.generation()) {
        Result<std::shared_ptr<const Node>> n = pager_.node(offset, keyLength_);
        if (!n)
            return n.status();
        node = *n;
    } else {
        std::vector<Step> path;
        bool pastEnd = false;
        const std::string key = cursor.key;
        const std::uint32_t recno = cursor.recno;
        if (Result<std::string> located = locate(key, recno, path, pastEnd); !located)
            return located.status();
        if (pastEnd)
            return last(cursor);
        offset = path.back().offset;
        node = path.back().node;
        slot = path.back().index;
    }
    for (std::size_t hops = 0; slot == 0; ++hops) {
        Result<bool> moved = hop(offset, node, false, hops);
        if (!moved || !*moved)
            return moved;
        slot = node->entries.size();
    }
    if (slot > node->entries.size())
        slot = node->entries.size();
    const Entry &to = node->entries[slot - 1];
    if (!entryLess(to, cursor.key, cursor.recno))
        return outOfOrder(cursor);
    place(cursor, offset, slot - 1, to);
    return true;
}

Status Tree::outOfOrder(const Cursor &cursor) const
{
    return Status::error(pager_.fileName() + ": keys out of order in the leaf at offset " +
                         std::to_string(cursor.leaf) + " of the tree at offset " +
                         std::to_string(root_));
}

Result<SeekOutcome> Tree::seek(std::string_view key, Cursor &cursor)
{
    const std::string_view wanted = key.substr(0, std::min<std::size_t>(key.size(), keyLength_));
    std::vector<Step> path;
    bool pastEnd = false;
    if (Status s = descend(PrefixBelow{wanted}, path, pastEnd, LeafAccess::InPage); !s)
        return s;
    // settle() moves the cursor only when it finds an entry.
    Result<bool> placed = settle(path, pastEnd, cursor);
    if (!placed)
        return placed.status();
    if (!*placed)
        return SeekOutcome::PastEnd;
    return std::string_view(cursor.key).substr(0, wanted.size()) == wanted ? SeekOutcome::Found
                                                                           : SeekOutcome::After;
}

Result<bool> Tree::seekEntry(std::string_view key, std::uint32_t recno, Cursor &cursor)
{
    std::vector<Step> path;
    bool pastEnd = false;
    Result<std::string> padded = locate(key, recno, path, pastEnd, LeafAccess::InPage);
    if (!padded)
        return padded.status();
    return settle(path, pastEnd, cursor);
}

Status Tree::insert(std::string_view key, std::uint32_t recno)
{
    std::vector<Step> path;
    bool pastEnd = false;
    Result<std::string> padded = locate(key, recno, path, pastEnd, LeafAccess::Offset);
    if (!padded)
        return padded.status();
    if (!pastEnd) {
        // Most inserts land inside a leaf with room: nothing above it changes.
        Result<LeafInsert> inPlace =
            pager_.insertInLeaf(path.back().offset, keyLength_, *padded, recno);
        if (!inPlace)
            return inPlace.status();
        if (*inPlace == LeafInsert::Duplicate)
            return duplicate(recno);
        if (*inPlace == LeafInsert::Inserted)
            return Status::ok();
    }
    if (Result<std::string> again = locate(*padded, recno, path, pastEnd, LeafAccess::ForChange);
        !again)
        return again.status();
    Step &leaf = path.back();
    const bool atRightEnd = leaf.node->right == kNoPage;
    const std::optional<std::size_t> keyBytes = leaf.node->storedKeyBytes;
    std::vector<Entry> content = takeEntries(leaf);
    std::size_t at = pastEnd ? content.size() : leaf.index;
    Entry entry{std::move(padded).value(), recno, 0};
    if (at < content.size() && sameEntry(content[at], entry))
        return duplicate(recno);
    const bool appendAtEnd = at == content.size() && atRightEnd;
    // The leaf's new size from its old one: the new key's bytes, and its successor's bytes
    // now compressed against it instead of against its old predecessor.
    std::optional<std::size_t> leafSize;
    if (keyBytes) {
        std::uint32_t largest = recno;
        for (const Entry &e : content)
            largest = std::max(largest, e.recno);
        const std::string_view before = at > 0 ? std::string_view(content[at - 1].key) : "";
        std::size_t bytes = *keyBytes + compressKey(before, entry.key, at == 0).stored;
        if (at < content.size())
            bytes = bytes + compressKey(entry.key, content[at].key, false).stored -
                    compressKey(before, content[at].key, at == 0).stored;
        leafSize =
            24 + (content.size() + 1) * leafLayoutFor(keyLength_, largest).entryBytes + bytes;
    }
    content.insert(content.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
    return rewrite(path, std::move(content), appendAtEnd, leafSize);
}

Status Tree::duplicate(std::uint32_t recno) const
{
    return Status::error(pager_.fileName() + ": record " + std::to_string(recno) +
                         " is already in the tag under the same key");
}

Result<bool> Tree::remove(std::string_view key, std::uint32_t recno)
{
    std::vector<Step> path;
    bool pastEnd = false;
    Result<std::string> padded = locate(key, recno, path, pastEnd, LeafAccess::ForChange);
    if (!padded)
        return padded.status();
    Step &leaf = path.back();
    if (pastEnd || leaf.index >= leaf.node->entries.size() ||
        !sameEntry(leaf.node->entries[leaf.index], Entry{*padded, recno, 0}))
        return false;
    std::vector<Entry> content = takeEntries(leaf);
    content.erase(content.begin() + static_cast<std::ptrdiff_t>(leaf.index));
    if (Status s = rewrite(path, std::move(content), false); !s)
        return s;
    return true;
}

std::vector<Entry> Tree::takeEntries(Step &leaf)
{
    if (!leaf.owned)
        return leaf.node->entries;
    // Made as a non-const Node by the pager and held by this path alone.
    return std::move(const_cast<Node &>(*leaf.node).entries);
}

Status Tree::relink(std::uint32_t offset, std::optional<std::uint32_t> left,
                    std::optional<std::uint32_t> right)
{
    if (offset == kNoPage)
        return Status::ok();
    return pager_.setSiblingLinks(offset, left, right);
}

// Writes `chunks` as consecutive nodes of one level between `left` and `right`: the first at
// `first` when given, the others on new pages. Returns the entries that point to them.
Result<std::vector<Entry>> Tree::writeSiblings(std::vector<std::vector<Entry>> &chunks, bool leaf,
                                               std::optional<std::uint32_t> first,
                                               std::uint32_t left, std::uint32_t right)
{
    std::vector<std::uint32_t> pages;
    if (first)
        pages.push_back(*first);
    while (pages.size() < chunks.size()) {
        Result<std::uint32_t> page = pager_.allocatePage();
        if (!page)
            return page.status();
        pages.push_back(*page);
    }
    std::vector<Entry> separators;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        Node n;
        n.leaf = leaf;
        n.left = i == 0 ? left : pages[i - 1];
        n.right = i + 1 == chunks.size() ? right : pages[i + 1];
        n.entries = std::move(chunks[i]);
        separators.push_back(separatorOf(n.entries, pages[i]));
        pager_.putNode(pages[i], std::move(n), keyLength_);
    }
    return separators;
}

// Writes `content` as the new entries of the node at the end of `path`, splitting, freeing and
// fixing separators, sibling links and the root on the way up.
Status Tree::rewrite(std::vector<Step> &path, std::vector<Entry> content, bool appendAtEnd,
                     std::optional<std::size_t> knownLeafSize)
{
    for (std::size_t level = path.size(); level-- > 0;) {
        if (Result<std::shared_ptr<const Node>> loaded = nodeOf(path[level]); !loaded)
            return loaded.status();
        const Step &step = path[level];
        const Node &old = *step.node;
        const std::size_t leafSize = !old.leaf ? 0
                                     : knownLeafSize && level + 1 == path.size()
                                         ? *knownLeafSize
                                         : leafBytes(content, keyLength_);
        std::vector<std::vector<Entry>> chunks =
            partition(std::move(content), old.leaf, keyLength_, appendAtEnd, leafSize);

        if (level == 0) {
            Node root;
            root.root = true;
            if (chunks.size() <= 1) {
                root.leaf = old.leaf || chunks.empty();
                if (!chunks.empty())
                    root.entries = std::move(chunks.front());
                pager_.putNode(step.offset, std::move(root), keyLength_);
                return collapseRoot();
            }
            // The root splits: its entries move to new pages, and it rises one level, as many
            // times as it takes.
            bool leaf = old.leaf;
            while (chunks.size() > 1) {
                Result<std::vector<Entry>> above =
                    writeSiblings(chunks, leaf, std::nullopt, kNoPage, kNoPage);
                if (!above)
                    return above.status();
                leaf = false;
                chunks = partition(std::move(above).value(), false, keyLength_, appendAtEnd);
            }
            root.leaf = false;
            root.entries = std::move(chunks.front());
            pager_.putNode(step.offset, std::move(root), keyLength_);
            return Status::ok();
        }

        if (Result<std::shared_ptr<const Node>> loaded = nodeOf(path[level - 1]); !loaded)
            return loaded.status();
        const Step &parent = path[level - 1];
        std::vector<Entry> above = parent.node->entries;
        const auto slot = above.begin() + static_cast<std::ptrdiff_t>(parent.index);
        if (chunks.empty()) {
            // The node emptied: unlink it and drop its entry from the parent.
            if (Status s = relink(old.left, std::nullopt, old.right); !s)
                return s;
            if (Status s = relink(old.right, old.left, std::nullopt); !s)
                return s;
            pager_.releasePage(step.offset);
            above.erase(slot);
        } else if (Result<bool> merged =
                       chunks.size() == 1
                           ? mergeIfSparse(step, parent.index, chunks.front(), leafSize, above)
                           : Result<bool>(false);
                   !merged) {
            return merged.status();
        } else if (*merged) {
            // `above` already lost the entry of the page that was merged away.
        } else {
            Result<std::vector<Entry>> written =
                writeSiblings(chunks, old.leaf, step.offset, old.left, old.right);
            if (!written)
                return written.status();
            const std::vector<Entry> &separators = *written;
            if (separators.size() > 1)
                if (Status s = relink(old.right, separators.back().child, std::nullopt); !s)
                    return s;
            const bool unchanged = separators.size() == 1 && sameEntry(*slot, separators[0]);
            if (unchanged)
                return Status::ok(); // nothing above this node changes
            *slot = separators[0];
            above.insert(slot + 1, separators.begin() + 1, separators.end());
        }
        content = std::move(above);
    }
    return Status::ok();
}

// A node left under a quarter full moves in with a neighbour under the same parent when the two
// fit in one page, so that removals do not leave the tree full of nearly empty pages. (Only
// sparse nodes merge: merging half-full ones would split again at the next insert.)
Result<bool> Tree::mergeIfSparse(const Step &step, std::size_t slot, std::vector<Entry> &content,
                                 std::size_t leafSize, std::vector<Entry> &above)
{
    const Node &old = *step.node;
    const bool sparse =
        old.leaf ? leafSize < kPageSize / 4 : content.size() < interiorCapacity(keyLength_) / 4;
    if (!sparse)
        return false;
    const auto fits = [&](std::span<const Entry> all) {
        return old.leaf ? leafFits(all, keyLength_) : all.size() <= interiorCapacity(keyLength_);
    };
    for (const bool right : {true, false}) {
        if (right ? slot + 1 >= above.size() : slot == 0)
            continue;
        const std::uint32_t other = above[right ? slot + 1 : slot - 1].child;
        if (other != (right ? old.right : old.left))
            continue; // the links disagree with the parent: leave it to check()
        Result<std::shared_ptr<const Node>> neighbour = pager_.node(other, keyLength_);
        if (!neighbour)
            return neighbour.status();
        const Node &n = **neighbour;
        if (n.leaf != old.leaf)
            continue;
        std::vector<Entry> all;
        all.reserve(content.size() + n.entries.size());
        const std::vector<Entry> &lower = right ? content : n.entries;
        const std::vector<Entry> &upper = right ? n.entries : content;
        all.insert(all.end(), lower.begin(), lower.end());
        all.insert(all.end(), upper.begin(), upper.end());
        if (!fits(all))
            continue;
        // The left page of the two keeps the entries; the right one is freed.
        const std::uint32_t keep = right ? step.offset : other;
        const std::uint32_t drop = right ? other : step.offset;
        Node merged;
        merged.leaf = old.leaf;
        merged.left = right ? old.left : n.left;
        merged.right = right ? n.right : old.right;
        merged.entries = std::move(all);
        if (Status s = relink(merged.right, keep, std::nullopt); !s)
            return s;
        const std::size_t keptSlot = right ? slot : slot - 1;
        above[keptSlot] = separatorOf(merged.entries, keep);
        above.erase(above.begin() + static_cast<std::ptrdiff_t>(keptSlot + 1));
        pager_.putNode(keep, std::move(merged), keyLength_);
        pager_.releasePage(drop);
        return true;
    }
    return false;
}

// A root with a single child takes over the child's entries, so the tree loses a level.
Status Tree::collapseRoot()
{
    for (std::size_t depth = 0; depth < kMaxDepth; ++depth) {
        Result<std::shared_ptr<const Node>> root = pager_.node(root_, keyLength_);
        if (!root)
            return root.status();
        if ((*root)->leaf || (*root)->entries.size() != 1)
            return Status::ok();
        const std::uint32_t childOffset = (*root)->entries.front().child;
        Result<std::shared_ptr<const Node>> child = pager_.node(childOffset, keyLength_);
        if (!child)
            return child.status();
        Node promoted = **child;
        promoted.root = true;
        promoted.left = promoted.right = kNoPage;
        pager_.putNode(root_, std::move(promoted), keyLength_);
        pager_.releasePage(childOffset);
    }
    return Status::ok();
}

Result<std::vector<Entry>> Tree::entries()
{
    std::vector<Entry> all;
    Cursor cursor;
    Result<bool> more = first(cursor);
    // Bounded by what the file can hold, so a sibling loop cannot run for ever.
    const std::uint64_t limit = pager_.fileEnd() / 2 + 16;
    while (more && *more) {
        if (all.size() > limit)
            return Status::error(pager_.fileName() + ": the leaves of the tree at offset " +
                                 std::to_string(root_) + " loop");
        all.push_back(Entry{cursor.key, cursor.recno, 0});
        more = next(cursor);
    }
    if (!more)
        return more.status();
    return all;
}

} // namespace xbase::cdx
