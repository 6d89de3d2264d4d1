#include "platform/xbase/CdxBulkBuilder.h"

#include <algorithm>
#include <cassert>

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
}

// Bytes `entry` adds to the leaf being filled (same rule as the codec's).
std::size_t BulkBuilder::leafCost(const Level &level, const Entry &entry) const
{
    const bool first = level.node.entries.empty();
    return layout_.entryBytes +
           compressKey(first ? std::string_view() : std::string_view(level.node.entries.back().key),
                       entry.key, first)
               .stored;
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
    // Entries of written leaves come back here, so that their keys' buffers serve again.
    Entry entry;
    if (!spare_.empty()) {
        entry = std::move(spare_.back());
        spare_.pop_back();
    }
    entry.key.assign(key);
    entry.key.resize(keyLength_, ' ');
    entry.recno = recno;
    if (count_ > 0) {
        const int c = compareKeys(last_.key, entry.key);
        if (c > 0 || (c == 0 && last_.recno >= recno))
            return Status::error(pager_.fileName() +
                                 ": keys handed to the index build are out "
                                 "of order at record " +
                                 std::to_string(recno));
    }
    last_ = entry;
    ++count_;
    return push(0, std::move(entry));
}

Status BulkBuilder::push(std::size_t level, Entry entry)
{
    if (levels_.size() <= level) {
        levels_.emplace_back();
        Level &fresh = levels_.back();
        fresh.node.leaf = level == 0;
        fresh.offset = pager_.takeEndPage();
        fresh.bytes = kLeafHeader;
        fresh.nodes = 1;
    }
    Level &current = levels_[level];
    const bool full = level == 0 ? current.bytes + leafCost(current, entry) > kPageSize
                                 : current.node.entries.size() >= interiorCapacity(keyLength_);
    if (full) {
        const std::uint32_t next = pager_.takeEndPage();
        if (Status s = emit(level, next); !s)
            return s;
        Level &restarted = levels_[level];
        restarted.node.left = restarted.offset;
        restarted.offset = next;
        if (level == 0)
            for (Entry &e : restarted.node.entries)
                spare_.push_back(std::move(e));
        restarted.node.entries.clear();
        restarted.bytes = kLeafHeader;
        ++restarted.nodes;
    }
    Level &target = levels_[level];
    if (level == 0)
        target.bytes += leafCost(target, entry);
    target.node.entries.push_back(std::move(entry));
    return Status::ok();
}

// Writes the node being filled at `level`, with `right` as its right sibling, and hands its
// separator to the level above.
Status BulkBuilder::emit(std::size_t level, std::uint32_t right)
{
    Level &current = levels_[level];
    current.node.right = right;
    current.node.root = false;
    if (Status s = pager_.writeNodeDirect(current.offset, current.node, keyLength_, maxRecno_); !s)
        return s;
    const Entry &last = current.node.entries.back();
    return push(level + 1, Entry{last.key, last.recno, current.offset});
}

Result<std::uint32_t> BulkBuilder::finish(std::optional<std::uint32_t> rootAt)
{
    assert(!finished_);
    finished_ = true;
    if (levels_.empty()) {
        Node empty;
        empty.root = true;
        const std::uint32_t offset = rootAt ? *rootAt : pager_.takeEndPage();
        if (Status s = pager_.writeNodeDirect(offset, empty, keyLength_, maxRecno_); !s)
            return s;
        return offset;
    }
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
