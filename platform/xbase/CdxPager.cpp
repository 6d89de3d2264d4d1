/*
 * Carries page reads and changes of one index file between the tree code and a PageStore. Reads
 * check an offset against the file's end, then take the page from the page cache, and decoded
 * nodes sit in a second cache with least-recently-used eviction. Changes go to the page cache or,
 * for bulk builds, to the batch in `direct_`, and set `changed_`. The free-list head and file end
 * move in memory first, and commit() puts them on disk while discard() returns to the last
 * committed values. Whatever alters a page must also drop or replace its decoded node, or the two
 * caches disagree.
 */
#include "platform/xbase/CdxPager.h"

#include "platform/xbase/CdxEndian.h"

#include <algorithm>
#include <cstring>

namespace xbase::cdx
{

namespace
{

// Decoded nodes are several times the size of their pages, and neither descents nor inserts
// that fit their leaf decode anything (pages are searched and changed as they are): a few
// leaves per tag are plenty.
constexpr std::size_t kPagesPerNode = 32;

// Pages a bulk build hands over before they are written.
constexpr std::size_t kDirectBatch = 64;

std::string offsetText(std::uint64_t offset)
{
    return std::to_string(offset);
}

} // namespace

// The store is held by reference and must outlive the pager. The default 8192 pages give 8192 / 32
// = 256 decoded nodes, and below 512 pages the floor of 16 applies.
Pager::Pager(PageStore &store, std::size_t cachePages)
    : store_(store), pages_(store, cachePages),
      nodeCapacity_(std::max<std::size_t>(cachePages / kPagesPerNode, 16))
{
}

Status Pager::load()
{
    Result<std::uint64_t> size = store_.size();
    if (!size)
        return size.status();
    // The least a file can hold is the two-page directory header and one node page, 1536 bytes.
    if (*size < kHeaderSize + kPageSize)
        return Status::error(fileName() + ": file of " + offsetText(*size) +
                             " bytes is too short for a compound index");
    if (*size % kPageSize != 0)
        return Status::error(fileName() + ": file size " + offsetText(*size) +
                             " is not a whole number of 512-byte pages");
    // 0xFFFFFE00 is the largest multiple of 512 that 32 bits hold. The last page then starts at
    // 0xFFFFFC00 at most, so a page offset fits 32 bits and cannot equal kNoPage.
    if (*size > 0xFFFFFE00u)
        return Status::error(fileName() + ": file is larger than an index can address");
    Result<const PageCache::Page *> first = readPage(0);
    if (!first)
        return first.status();
    stamp_ = decodeFileStamp(**first);
    committedStamp_ = stamp_;
    // Must be set before the check below, because checkNodeOffset() measures against `fileEnd_`.
    fileEnd_ = committedFileEnd_ = *size;
    // Both 0 and kNoPage mean an empty free list.
    if (stamp_.freeList != 0 && stamp_.freeList != kNoPage) {
        if (Status s = checkNodeOffset(stamp_.freeList, "free list head"); !s)
            return s;
    }
    return Status::ok();
}

Result<bool> Pager::refresh()
{
    // A change still pending when the lock is taken again never made it to its commit.
    if (changed_)
        discard();
    Result<FileStamp> now = stampOnDisk();
    if (!now)
        return now.status();
    Result<std::uint64_t> size = store_.size();
    if (!size)
        return size.status();
    // After the discard above, `stamp_` and `fileEnd_` are the last committed values, so a
    // difference here comes from the file and not from a change of this pager.
    if (*now == stamp_ && *size == fileEnd_)
        return false;
    // Has to come before load(), which reads page 0 through the page cache and would otherwise get
    // the old stamp back.
    pages_.clear();
    forgetNodes();
    if (Status s = load(); !s)
        return s;
    return true;
}

Result<bool> Pager::upToDate()
{
    // The stamp alone cannot tell: putNode(), for one, leaves `stamp_` alone until commit() bumps
    // the counter, so it would still equal the one on disk.
    if (changed_)
        return false;
    Result<FileStamp> now = stampOnDisk();
    if (!now)
        return now.status();
    return *now == stamp_;
}

// Goes straight to the store, since a cached page 0 would hide another writer's commit. Twelve
// bytes reach to the end of the change counter, which commit() writes at 8, after the free-list
// head at 4.
Result<FileStamp> Pager::stampOnDisk()
{
    std::array<std::uint8_t, 12> head{};
    if (Status s = store_.read(0, head); !s)
        return s;
    return decodeFileStamp(head);
}

// In a file of 2048 bytes, 1024 and 1536 pass, 512 lies in the directory header and 2048 is past
// the end. `fileEnd_` counts pages allocated but not yet committed, so new nodes pass as well.
Status Pager::checkNodeOffset(std::uint32_t offset, std::string_view what) const
{
    if (offset % kPageSize != 0 || offset < kHeaderSize || offset + kPageSize > fileEnd_)
        return Status::error(fileName() + ": " + std::string(what) + " points to offset " +
                             offsetText(offset) + ", outside the file's " + offsetText(fileEnd_) +
                             " bytes of pages");
    return Status::ok();
}

Result<std::shared_ptr<const Node>> Pager::node(std::uint32_t offset, std::uint16_t keyLength)
{
    // A node decoded with another key length counts as a miss, and rememberNode() then replaces
    // it, so an offset has one entry at most.
    if (const auto found = nodes_.find(offset);
        found != nodes_.end() && found->second.keyLength == keyLength) {
        // Splicing moves the list element without invalidating the iterator kept in the map.
        nodeOrder_.splice(nodeOrder_.begin(), nodeOrder_, found->second.lru);
        return found->second.node;
    }
    Result<Node> decoded = decodeAt(offset, keyLength);
    if (!decoded)
        return decoded.status();
    // The object itself is const here, because the cache and its callers share it. A holder keeps
    // its node alive even after eviction.
    auto shared = std::make_shared<const Node>(std::move(decoded).value());
    rememberNode(offset, keyLength, shared);
    return shared;
}

Result<std::shared_ptr<const Node>> Pager::uncachedNode(std::uint32_t offset,
                                                        std::uint16_t keyLength)
{
    if (std::shared_ptr<const Node> cached = cachedNode(offset, keyLength))
        return cached;
    Result<Node> decoded = decodeAt(offset, keyLength);
    if (!decoded)
        return decoded.status();
    return std::shared_ptr<const Node>(std::make_shared<Node>(std::move(decoded).value()));
}

Result<Node> Pager::decodeAt(std::uint32_t offset, std::uint16_t keyLength)
{
    Result<const PageCache::Page *> read = page(offset);
    if (!read)
        return read.status();
    return decodeNode(**read, keyLength, fileName(), offset);
}

Result<const PageCache::Page *> Pager::page(std::uint32_t offset)
{
    if (Status s = checkNodeOffset(offset, "a node pointer"); !s)
        return s;
    return readPage(offset);
}

void Pager::rememberNode(std::uint32_t offset, std::uint16_t keyLength,
                         std::shared_ptr<const Node> node)
{
    if (auto found = nodes_.find(offset); found != nodes_.end()) {
        found->second.keyLength = keyLength;
        found->second.node = std::move(node);
        nodeOrder_.splice(nodeOrder_.begin(), nodeOrder_, found->second.lru);
        return;
    }
    // One at a time: emptying the whole cache would decode the interior levels again.
    while (nodes_.size() >= nodeCapacity_ && !nodeOrder_.empty()) {
        nodes_.erase(nodeOrder_.back());
        nodeOrder_.pop_back();
    }
    // The list element goes in first because the map entry stores an iterator to it. Each offset
    // in the map has exactly one element in the list.
    nodeOrder_.push_front(offset);
    nodes_.emplace(offset, CachedNode{keyLength, std::move(node), nodeOrder_.begin()});
}

void Pager::dropNode(std::uint32_t offset)
{
    if (auto found = nodes_.find(offset); found != nodes_.end()) {
        nodeOrder_.erase(found->second.lru);
        nodes_.erase(found);
    }
}

// Leaves the eviction order as it is, so a lookup here does not keep a node in the cache longer.
std::shared_ptr<const Node> Pager::cachedNode(std::uint32_t offset, std::uint16_t keyLength) const
{
    const auto found = nodes_.find(offset);
    return found != nodes_.end() && found->second.keyLength == keyLength ? found->second.node
                                                                         : nullptr;
}

void Pager::putNode(std::uint32_t offset, Node node, std::uint16_t keyLength,
                    std::uint32_t minRecnoCapacity)
{
    PageCache::Page page;
    encodeNode(node, keyLength, page, minRecnoCapacity);
    pages_.write(offset, page);
    // What remains of the page after the 24-byte header, the free bytes (at 12) and the entry
    // table (count times the entry size at 23) is key bytes. With 400 bytes free and 10 entries of
    // 3 bytes: 512 - 24 - 400 - 30 = 58.
    if (node.leaf)
        node.storedKeyBytes =
            kPageSize - 24 - getLe16(page.data() + 12) - node.entries.size() * page[23];
    rememberNode(offset, keyLength, std::make_shared<const Node>(std::move(node)));
    changed_ = true;
    ++generation_;
}

Result<LeafReader> Pager::leafReader(std::uint32_t offset, std::uint16_t keyLength)
{
    Result<const PageCache::Page *> read = page(offset);
    if (!read)
        return read.status();
    const bool sound = pages_.knownSoundLeaf(offset, keyLength);
    Result<LeafReader> reader = LeafReader::open(**read, keyLength, fileName(), offset, sound);
    // Noted only after a successful open, so a damaged page is checked, and reported, again on the
    // next read.
    if (reader && !sound)
        pages_.noteSoundLeaf(offset, keyLength);
    return reader;
}

Result<LeafInsert> Pager::insertInLeaf(std::uint32_t offset, std::uint16_t keyLength,
                                       std::string_view key, std::uint32_t recno)
{
    Result<const PageCache::Page *> read = page(offset);
    if (!read)
        return read.status();
    // Works on a copy, so the cached page stays as it was when the insert fails or cannot be done
    // in place.
    PageCache::Page changed = **read;
    const bool sound = pages_.knownSoundLeaf(offset, keyLength);
    Result<LeafInsert> done =
        insertIntoLeaf(changed, keyLength, key, recno, fileName(), offset, sound);
    // The checks passed on the cached page, so they count for it even if the result is Duplicate
    // or NotInPlace.
    if (done && !sound)
        pages_.noteSoundLeaf(offset, keyLength);
    if (!done || *done != LeafInsert::Inserted)
        return done;
    pages_.write(offset, changed);
    // The page written is a new one, but insertIntoLeaf() leaves a sound leaf, so the mark is set
    // for it too.
    pages_.noteSoundLeaf(offset, keyLength);
    dropNode(offset);
    changed_ = true;
    ++generation_;
    return done;
}

Status Pager::setSiblingLinks(std::uint32_t offset, std::optional<std::uint32_t> left,
                              std::optional<std::uint32_t> right)
{
    if (Status s = checkNodeOffset(offset, "a sibling link"); !s)
        return s;
    Result<const PageCache::Page *> page = readPage(offset);
    if (!page)
        return page.status();
    // The left link is at byte 4 and the right one at byte 8. An empty optional leaves its link
    // unchanged, whereas kNoPage is stored as a value.
    PageCache::Page patched = **page;
    if (left)
        putLe32(patched.data() + 4, *left);
    if (right)
        putLe32(patched.data() + 8, *right);
    pages_.write(offset, patched);
    dropNode(offset); // decoded again from the patched page when next needed
    changed_ = true;
    ++generation_;
    return Status::ok();
}

Status Pager::writeNodeDirect(std::uint32_t offset, const Node &node, std::uint16_t keyLength,
                              std::uint32_t minRecnoCapacity)
{
    PageCache::Page page;
    encodeNode(node, keyLength, page, minRecnoCapacity);
    return writePageDirect(offset, page);
}

Status Pager::writePageDirect(std::uint32_t offset, std::span<const std::uint8_t, kPageSize> page)
{
    direct_.emplace_back();
    direct_.back().first = offset;
    std::copy(page.begin(), page.end(), direct_.back().second.begin());
    // A cached copy would now be out of date, and if it were dirty the commit would write it over
    // this newer page.
    pages_.forget(offset);
    dropNode(offset);
    changed_ = true;
    ++generation_;
    return direct_.size() >= kDirectBatch ? flushDirect() : Status::ok();
}

// Pages at 2048, 1024, 1536 and 4096 go out as two writes: 1536 bytes at 1024, then 512 bytes at
// 4096. The sort must be stable: pages with the same offset then stay in the order they were
// handed over, which lets the loop keep the last.
Status Pager::flushDirect()
{
    if (direct_.empty())
        return Status::ok();
    // Runs of consecutive pages go out in one write each (a bulk build lays its pages out in
    // order, but for an interior page now and then).
    std::stable_sort(direct_.begin(), direct_.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<std::uint8_t> run;
    std::uint64_t runStart = 0;
    const auto writeRun = [&] {
        Status s = run.empty() ? Status::ok() : store_.write(runStart, run);
        run.clear();
        return s;
    };
    for (std::size_t i = 0; i < direct_.size(); ++i) {
        const auto &[offset, page] = direct_[i];
        if (i + 1 < direct_.size() && direct_[i + 1].first == offset)
            continue; // written again later: the later one counts
        // A gap ends the run; the page at hand then starts the next one.
        if (!run.empty() && runStart + run.size() != offset)
            if (Status s = writeRun(); !s)
                return s;
        if (run.empty())
            runStart = offset;
        run.insert(run.end(), page.begin(), page.end());
    }
    Status s = writeRun();
    direct_.clear();
    return s;
}

Result<const PageCache::Page *> Pager::readPage(std::uint32_t offset)
{
    // writePageDirect() made the cache forget these pages, so a read before the flush would fetch
    // the old bytes from the file.
    if (!direct_.empty())
        if (Status s = flushDirect(); !s)
            return s;
    return pages_.read(offset);
}

Result<std::array<std::uint8_t, kHeaderSize>> Pager::readHeader(std::uint32_t offset)
{
    // Offset 0 is the directory header itself. Offset 512 is refused because it falls inside that
    // header.
    if (offset % kPageSize != 0 || offset + kHeaderSize > fileEnd_ ||
        (offset != 0 && offset < kHeaderSize))
        return Status::error(fileName() + ": a tag header is said to be at offset " +
                             offsetText(offset) + ", outside the file's " + offsetText(fileEnd_) +
                             " bytes");
    std::array<std::uint8_t, kHeaderSize> bytes{};
    // Each half is copied out before the next read, since a page pointer is valid only until then.
    for (std::size_t half = 0; half < 2; ++half) {
        Result<const PageCache::Page *> page =
            readPage(offset + static_cast<std::uint32_t>(half * kPageSize));
        if (!page)
            return page.status();
        std::memcpy(bytes.data() + half * kPageSize, (*page)->data(), kPageSize);
    }
    return bytes;
}

void Pager::putHeader(std::uint32_t offset, std::span<const std::uint8_t, kHeaderSize> bytes)
{
    pages_.write(offset, bytes.first<kPageSize>());
    pages_.write(offset + kPageSize, bytes.last<kPageSize>());
    changed_ = true;
    ++generation_;
}

// With the head at 3072 and 5120 in that page's first four bytes, 3072 is returned and 5120
// becomes the head. The link is checked before the head moves, so a bad link fails with the list
// unchanged. The page still holds its old link until the caller writes it.
Result<std::uint32_t> Pager::allocatePage()
{
    const std::uint32_t head = stamp_.freeList;
    if (head == 0 || head == kNoPage)
        return takeEndPage();
    if (Status s = checkNodeOffset(head, "the free list"); !s)
        return s;
    Result<const PageCache::Page *> page = readPage(head);
    if (!page)
        return page.status();
    const std::uint32_t next = getLe32((*page)->data());
    if (next != 0 && next != kNoPage) {
        if (Status s = checkNodeOffset(next, "the free list"); !s)
            return s;
        // A page linking to itself would be handed out again on the next call.
        if (next == head)
            return Status::error(fileName() + ": the free list loops at offset " +
                                 offsetText(head));
    }
    stamp_.freeList = next == kNoPage ? 0 : next;
    dropNode(head);
    changed_ = true;
    ++generation_;
    return head;
}

Result<std::uint32_t> Pager::nextFreePage(std::uint32_t offset)
{
    Result<const PageCache::Page *> page = readPage(offset);
    if (!page)
        return page.status();
    return getLe32((*page)->data());
}

// Skips the free list, as a header needs two adjacent pages. With the end at 4096 it returns 4096
// and moves the end to 5120; the file itself does not grow yet.
std::uint32_t Pager::allocateHeaderPages()
{
    const std::uint32_t offset = static_cast<std::uint32_t>(fileEnd_);
    fileEnd_ += kHeaderSize;
    changed_ = true;
    return offset;
}

std::uint32_t Pager::takeEndPage()
{
    const std::uint32_t offset = static_cast<std::uint32_t>(fileEnd_);
    fileEnd_ += kPageSize;
    changed_ = true;
    return offset;
}

void Pager::releasePage(std::uint32_t offset)
{
    PageCache::Page page{};
    // The old head goes into the page before `stamp_` names the page as the new head; the other
    // way round the page would link to itself and the rest of the list would be lost.
    putLe32(page.data(), stamp_.freeList == kNoPage ? 0 : stamp_.freeList);
    pages_.write(offset, page);
    dropNode(offset);
    stamp_.freeList = offset;
    changed_ = true;
    ++generation_;
}

Status Pager::commit(bool sync)
{
    // The counter stays as it is, so other users of the file keep their caches. Nothing is synced
    // either, whatever `sync` says.
    if (!changed_)
        return Status::ok();
    // Comes before the cache flush: a page written directly and then changed through the cache,
    // say by releasePage(), must end up with the cached content.
    if (Status s = flushDirect(); !s)
        return s;
    ++stamp_.changeCounter;
    Result<const PageCache::Page *> first = readPage(0);
    if (!first)
        return first.status();
    PageCache::Page page = **first;
    putLe32(page.data() + 4, stamp_.freeList);
    putBe32(page.data() + 8, stamp_.changeCounter);
    pages_.write(0, page);
    if (Status s = pages_.flush(); !s)
        return s;
    // A page allocated at the end but never written (a failed build) must not leave a short file.
    Result<std::uint64_t> size = store_.size();
    if (!size)
        return size.status();
    if (*size < fileEnd_) {
        PageCache::Page zero{};
        // With 4096 bytes on disk and `fileEnd_` at 5120, zero pages go to 4096 and 4608.
        for (std::uint64_t at = *size - *size % kPageSize; at < fileEnd_; at += kPageSize)
            if (at >= *size)
                if (Status s = store_.write(at, zero); !s)
                    return s;
    }
    if (sync)
        if (Status s = store_.sync(); !s)
            return s;
    // Reached only when every step above succeeded. After a failure `changed_` stays true, and the
    // next refresh() discards the change.
    committedStamp_ = stamp_;
    committedFileEnd_ = fileEnd_;
    changed_ = false;
    return Status::ok();
}

// Restores the state in memory, which also gives back pages taken from the free list or the end.
// Batches that flushDirect() has already written stay in the file.
void Pager::discard()
{
    direct_.clear();
    pages_.discard();
    forgetNodes();
    stamp_ = committedStamp_;
    fileEnd_ = committedFileEnd_;
    changed_ = false;
}

void Pager::resetTo(std::uint64_t length, FileStamp stamp)
{
    direct_.clear();
    pages_.clear();
    forgetNodes();
    // The committed values are set too, so that a later discard() returns to the rewritten file
    // and not to the one before it.
    stamp_ = committedStamp_ = stamp;
    fileEnd_ = committedFileEnd_ = length;
    changed_ = false;
}

void Pager::forgetNodes()
{
    nodes_.clear();
    nodeOrder_.clear();
    // Cursors holding a leaf see the new number and stop relying on it.
    ++generation_;
}

} // namespace xbase::cdx
