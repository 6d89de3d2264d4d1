/*
 * Packs a sorted run of key and record pairs into an index tree from the bottom up, keeping one
 * open node per level. add() encodes a pair straight into the open leaf; when the next pair does
 * not fit, the leaf is written and its last pair goes up through push(), which may in turn emit()
 * a full node above. The next page is taken before a full node is written, because the node's
 * right link must name it. finish() comes last and once: it closes the open nodes from the leaf
 * upward, and the node left at the top becomes the root.
 */
#include "platform/xbase/CdxBulkBuilder.h"

#include "platform/xbase/CdxEndian.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace xbase::cdx
{

namespace
{

constexpr std::size_t kLeafHeader = 24;

} // namespace

BulkBuilder::BulkBuilder(Pager &pager, std::uint16_t keyLength, std::uint32_t maxRecno)
    : pager_(pager), keyLength_(keyLength), maxRecno_(maxRecno),
      layout_(leafLayoutFor(keyLength, maxRecno))
{
    // Encoded once and copied for each new leaf; writeLeaf() later fills in only the first 14
    // bytes of the header.
    encodeNode(Node{}, keyLength, emptyLeaf_, maxRecno);
}

Status BulkBuilder::add(std::string_view key, std::uint32_t recno)
{
    assert(!finished_);
    if (key.size() > keyLength_)
        return Status::error(pager_.fileName() + ": key of " + std::to_string(key.size()) +
                             " bytes is longer than the tag's " + std::to_string(keyLength_));
    if (recno == 0 || recno > maxRecno_)
        return Status::error(pager_.fileName() + ": record " + std::to_string(recno) +
                             " is outside 1.." + std::to_string(maxRecno_));
    char padded[kMaxKeyLength];
    if (key.size() < keyLength_) {
        std::memcpy(padded, key.data(), key.size());
        std::memset(padded + key.size(), ' ', keyLength_ - key.size());
        key = std::string_view(padded, keyLength_);
    }
    const std::string_view last(last_.data(), keyLength_);
    if (count_ > 0) {
        const int c = std::memcmp(last.data(), key.data(), keyLength_);
        // Equal keys are fine as long as the record number rises: (A,5) then (A,7) passes, while
        // (A,7) again or (A,3) is refused.
        if (c > 0 || (c == 0 && lastRecno_ >= recno))
            return Status::error(pager_.fileName() +
                                 ": keys handed to the index build are out "
                                 "of order at record " +
                                 std::to_string(recno));
    }
    // The first page is taken only when a pair arrives, so an unset leaf_ tells finish() that the
    // tree is empty.
    if (!leaf_) {
        leaf_.emplace();
        leaf_->page = emptyLeaf_;
        leaf_->offset = pager_.takeEndPage();
    }
    const std::size_t bytes = layout_.entryBytes;
    KeyCompression c = compressKey(last, key, leaf_->entries == 0);
    // Entries grow up from the header and key bytes grow down from the page's end, so the pair
    // fits while the two do not cross. With 512-byte pages, 4-byte entries, 50 of them in and
    // keyEnd at 300, 24 + 51 * 4 + 212 = 440, which leaves room for 72 more key bytes.
    if (leaf_->entries > 0 &&
        kLeafHeader + (leaf_->entries + 1) * bytes + (kPageSize - leaf_->keyEnd) + c.stored >
            kPageSize) {
        const std::uint32_t next = pager_.takeEndPage();
        if (Status s = writeLeaf(next, false, leaf_->offset); !s)
            return s;
        // The separator is the finished leaf's last pair, so this must run before last_ and
        // lastRecno_ take the new one.
        if (Status s = push(0, Entry{std::string(last), lastRecno_, leaf_->offset}); !s)
            return s;
        leaf_->page = emptyLeaf_;
        leaf_->left = leaf_->offset;
        leaf_->offset = next;
        leaf_->entries = 0;
        leaf_->keyEnd = kPageSize;
        // The first compression was against a key in the leaf just written; the first entry of a
        // new leaf has no predecessor there, so it is redone without one.
        c = compressKey({}, key, true);
    }
    std::uint8_t *p = leaf_->page.data();
    leaf_->keyEnd -= c.stored;
    std::memcpy(p + leaf_->keyEnd, key.data() + c.shared, c.stored);
    // The record number takes the low bits, then the shared count, then the trailing count. With
    // 16 record bits and 4 shared bits, record 5, shared 3 and trailing 2 give 0x230005, stored
    // low byte first as 05 00 23.
    const std::uint64_t v = std::uint64_t(recno) | (std::uint64_t(c.shared) << layout_.recnoBits) |
                            (std::uint64_t(c.trailing) << (layout_.recnoBits + layout_.dupBits));
    std::uint8_t *q = p + kLeafHeader + leaf_->entries * bytes;
    for (std::size_t j = 0; j < bytes; ++j)
        q[j] = static_cast<std::uint8_t>(v >> (8 * j));
    ++leaf_->entries;
    std::memcpy(last_.data(), key.data(), keyLength_);
    lastRecno_ = recno;
    ++count_;
    return Status::ok();
}

// Completes the leaf's header (count, links, free space) and writes it at `at`.
Status BulkBuilder::writeLeaf(std::uint32_t right, bool root, std::uint32_t at)
{
    std::uint8_t *p = leaf_->page.data();
    putLe16(p, static_cast<std::uint16_t>(2 | (root ? 1 : 0)));
    putLe16(p + 2, static_cast<std::uint16_t>(leaf_->entries));
    putLe32(p + 4, leaf_->left);
    putLe32(p + 8, right);
    // Free space is the gap between the entries and the key bytes: keyEnd 300 with 50 entries of 4
    // bytes leaves 300 - 24 - 200 = 76.
    putLe16(p + 12, static_cast<std::uint16_t>(leaf_->keyEnd - kLeafHeader -
                                               leaf_->entries * layout_.entryBytes));
    return pager_.writePageDirect(at, leaf_->page);
}

// Appends a separator to the open node of a level, creating the level on first use. A full node is
// emitted first, which calls push() one level up and can ripple to a new top.
Status BulkBuilder::push(std::size_t level, Entry entry)
{
    if (levels_.size() <= level) {
        levels_.emplace_back();
        Level &fresh = levels_.back();
        fresh.node.leaf = false;
        fresh.offset = pager_.takeEndPage();
        fresh.nodes = 1;
    }
    if (levels_[level].node.entries.size() >= interiorCapacity(keyLength_)) {
        const std::uint32_t next = pager_.takeEndPage();
        if (Status s = emit(level, next); !s)
            return s;
        // Looked up only after emit(), which may have grown levels_ and moved its elements.
        Level &restarted = levels_[level];
        restarted.node.left = restarted.offset;
        restarted.offset = next;
        restarted.node.entries.clear();
        ++restarted.nodes;
    }
    levels_[level].node.entries.push_back(std::move(entry));
    return Status::ok();
}

// Writes the interior node being filled at `level`, with `right` as its right sibling, and hands
// its separator to the level above.
Status BulkBuilder::emit(std::size_t level, std::uint32_t right)
{
    Level &current = levels_[level];
    current.node.right = right;
    current.node.root = false;
    if (Status s = pager_.writeNodeDirect(current.offset, current.node, keyLength_, maxRecno_); !s)
        return s;
    // push() appends right after clearing a node, so there is a last entry here. The new Entry
    // copies its key before the call below can grow levels_ and invalidate this reference.
    const Entry &last = current.node.entries.back();
    return push(level + 1, Entry{last.key, last.recno, current.offset});
}

Result<std::uint32_t> BulkBuilder::finish(std::optional<std::uint32_t> rootAt)
{
    assert(!finished_);
    finished_ = true;
    if (!leaf_) {
        Node empty;
        empty.root = true;
        const std::uint32_t offset = rootAt ? *rootAt : pager_.takeEndPage();
        if (Status s = pager_.writeNodeDirect(offset, empty, keyLength_, maxRecno_); !s)
            return s;
        return offset;
    }
    if (levels_.empty()) { // one leaf: the root
        const std::uint32_t offset = rootAt ? *rootAt : leaf_->offset;
        if (Status s = writeLeaf(kNoPage, true, offset); !s)
            return s;
        // The leaf was filled under its own page offset but written at the caller's root page, so
        // its own page is unused.
        if (rootAt)
            pager_.releasePage(leaf_->offset);
        return offset;
    }
    if (Status s = writeLeaf(kNoPage, false, leaf_->offset); !s)
        return s;
    if (Status s = push(0, Entry{std::string(last_.data(), keyLength_), lastRecno_, leaf_->offset});
        !s)
        return s;
    // Climbs from the leaves' separators to the top. Each emit() adds an entry to the level above
    // and may create it, so the level count is read afresh on every turn.
    for (std::size_t level = 0;; ++level) {
        Level &current = levels_[level];
        const bool top = level + 1 == levels_.size() && current.nodes == 1;
        if (top) {
            current.node.root = true;
            current.node.right = kNoPage;
            const std::uint32_t offset = rootAt ? *rootAt : current.offset;
            if (Status s = pager_.writeNodeDirect(offset, current.node, keyLength_, maxRecno_); !s)
                return s;
            if (rootAt)
                pager_.releasePage(current.offset);
            return offset;
        }
        if (Status s = emit(level, kNoPage); !s)
            return s;
    }
}

} // namespace xbase::cdx
