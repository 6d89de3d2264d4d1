/*
 * Keeps 512-byte pages of a store in memory, found by offset through an open-addressed hash index
 * that holds slot numbers. A slot in use is either clean, and linked in a list from newest to
 * oldest use, or dirty, and in no list. Reading fetches a missing page and lets the oldest clean
 * ones go once there are too many; writing changes memory only, and the pages reach the store when
 * the cache is flushed. The stores underneath are a file, to which calls are passed on, and a
 * growable array of bytes.
 */
#include "platform/xbase/PageCache.h"

#include <algorithm>
#include <cstring>

namespace xbase::cdx
{

Status FilePageStore::read(std::uint64_t offset, std::span<std::uint8_t> out)
{
    return file_.readAt(offset, out);
}

Status FilePageStore::write(std::uint64_t offset, std::span<const std::uint8_t> data)
{
    return file_.writeAt(offset, data);
}

Status MemoryPageStore::read(std::uint64_t offset, std::span<std::uint8_t> out)
{
    // Compared by subtraction, as offset + size could wrap around. A read must lie wholly inside:
    // with 1024 bytes held, 512 at offset 512 pass and 512 at offset 1024 fail; nothing is cut
    // short or padded.
    if (offset > bytes_.size() || out.size() > bytes_.size() - offset)
        return Status::error(name_ + ": file ends at " + std::to_string(bytes_.size()) +
                             ", expected " + std::to_string(out.size()) + " bytes at offset " +
                             std::to_string(offset));
    std::memcpy(out.data(), bytes_.data() + offset, out.size());
    return Status::ok();
}

Status MemoryPageStore::write(std::uint64_t offset, std::span<const std::uint8_t> data)
{
    // Writing beyond the end grows the array first, and a gap before `offset` reads as zeros.
    if (offset + data.size() > bytes_.size())
        bytes_.resize(offset + data.size());
    std::memcpy(bytes_.data() + offset, data.data(), data.size());
    return Status::ok();
}

Status MemoryPageStore::truncate(std::uint64_t length)
{
    bytes_.resize(length);
    return Status::ok();
}

namespace
{

// Home position of a page in an index of 2^bits entries (offsets are multiples of 512).
std::size_t homeOf(std::uint32_t offset, std::size_t mask)
{
    // The shift turns offsets into page numbers (1024 gives 2). The low bits of the product depend
    // only on the low bits of that number, so better mixed bits from 32 up are used. `mask` is the
    // index size minus one, which needs a power of two.
    return static_cast<std::size_t>((std::uint64_t(offset >> 9) * 0x9E3779B97F4A7C15ull) >> 32) &
           mask;
}

} // namespace

// The capacity bounds clean pages only; dirty ones stay in memory however many there are.
PageCache::PageCache(PageStore &store, std::size_t capacityPages)
    : store_(store), capacity_(std::max<std::size_t>(capacityPages, 8)), index_(16, kNone)
{
}

std::uint32_t PageCache::find(std::uint32_t offset) const
{
    const std::size_t mask = index_.size() - 1;
    // Ends because insert() keeps at least half the index empty, so a probe always meets either
    // the page or kNone.
    for (std::size_t i = homeOf(offset, mask);; i = (i + 1) & mask) {
        const std::uint32_t at = index_[i];
        if (at == kNone || slot(at).offset == offset)
            return at;
    }
}

void PageCache::growIndex()
{
    std::vector<std::uint32_t> old(index_.size() * 2, kNone);
    old.swap(index_);
    const std::size_t mask = index_.size() - 1;
    for (const std::uint32_t at : old) {
        if (at == kNone)
            continue;
        std::size_t i = homeOf(slot(at).offset, mask);
        while (index_[i] != kNone)
            i = (i + 1) & mask;
        index_[i] = at;
    }
}

// Gives the page a slot and an index entry, but neither fills its bytes nor links it; the caller
// does that. The offset must not be in the index yet, as no check is made here.
std::uint32_t PageCache::insert(std::uint32_t offset)
{
    if (free_.empty()) {
        const auto first = static_cast<std::uint32_t>(chunks_.size() * kChunkSlots);
        // Each chunk is its own allocation, so adding one moves no page that a caller points to.
        chunks_.push_back(std::make_unique<Slot[]>(kChunkSlots));
        // Pushed from the highest down, so that the lowest slot number is taken first.
        for (std::uint32_t k = kChunkSlots; k-- > 0;)
            free_.push_back(first + k);
    }
    const std::uint32_t at = free_.back();
    free_.pop_back();
    Slot &s = slot(at);
    s.offset = offset;
    s.dirty = false;
    s.soundLeafKeyLength = 0;
    s.newer = s.older = kNone;
    // Grown before the new entry goes in: the ninth page would make 18 > 16, so 16 entries become
    // 32. The home position depends on the size and must be computed afterwards.
    if (2 * (used_ + 1) > index_.size())
        growIndex();
    const std::size_t mask = index_.size() - 1;
    std::size_t i = homeOf(offset, mask);
    while (index_[i] != kNone)
        i = (i + 1) & mask;
    index_[i] = at;
    ++used_;
    return at;
}

// Frees the slot and its index entry only. A clean page must be unlinked first, or the list would
// keep a slot that insert() hands out again.
void PageCache::remove(std::uint32_t at)
{
    const std::size_t mask = index_.size() - 1;
    std::size_t hole = homeOf(slot(at).offset, mask);
    while (index_[hole] != at)
        hole = (hole + 1) & mask;
    // Backward shift: entries after the hole that may live nearer their home move into it, so
    // no probe ever stops early at a gap.
    for (std::size_t j = (hole + 1) & mask; index_[j] != kNone; j = (j + 1) & mask) {
        const std::size_t home = homeOf(slot(index_[j]).offset, mask);
        // An entry stays if its home lies after the hole and up to j, going round the end. With
        // the hole at 14 and j at 1 of 16, home 15 stays, while home 14 moves into the hole.
        const bool staysPut = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
        if (!staysPut) {
            index_[hole] = index_[j];
            hole = j;
        }
    }
    index_[hole] = kNone;
    --used_;
    free_.push_back(at);
}

void PageCache::linkNewest(std::uint32_t at)
{
    Slot &s = slot(at);
    s.older = newest_;
    s.newer = kNone;
    if (newest_ != kNone)
        slot(newest_).newer = at;
    newest_ = at;
    if (oldest_ == kNone)
        oldest_ = at;
    ++cleanCount_;
}

void PageCache::unlink(std::uint32_t at)
{
    Slot &s = slot(at);
    if (s.newer != kNone)
        slot(s.newer).older = s.older;
    else
        newest_ = s.older;
    if (s.older != kNone)
        slot(s.older).newer = s.newer;
    else
        oldest_ = s.newer;
    s.newer = s.older = kNone;
    --cleanCount_;
}

void PageCache::touch(std::uint32_t at)
{
    if (slot(at).dirty || newest_ == at)
        return; // dirty pages are not in the eviction order
    unlink(at);
    linkNewest(at);
}

void PageCache::evictClean()
{
    // Only clean pages are in the order; the one just used is the newest and the capacity is
    // never below 8, so the page a caller holds a pointer to stays.
    while (cleanCount_ > capacity_) {
        const std::uint32_t victim = oldest_;
        unlink(victim);
        remove(victim);
    }
}

Result<const PageCache::Page *> PageCache::read(std::uint32_t offset)
{
    if (const std::uint32_t at = find(offset); at != kNone) {
        touch(at);
        return &slot(at).bytes;
    }
    const std::uint32_t at = insert(offset);
    if (Status s = store_.read(offset, slot(at).bytes); !s) {
        // The slot was not linked yet, so removing it is enough, and a later read asks the store
        // again.
        remove(at);
        return s;
    }
    linkNewest(at);
    evictClean();
    return &slot(at).bytes;
}

void PageCache::write(std::uint32_t offset, std::span<const std::uint8_t, 512> bytes)
{
    std::uint32_t at = find(offset);
    if (at == kNone)
        at = insert(offset);
    else if (!slot(at).dirty)
        unlink(at);
    Slot &s = slot(at);
    std::memcpy(s.bytes.data(), bytes.data(), bytes.size());
    // The mark was for the old contents.
    s.soundLeafKeyLength = 0;
    if (!s.dirty) {
        s.dirty = true;
        ++dirtyCount_;
    }
}

bool PageCache::knownSoundLeaf(std::uint32_t offset, std::uint16_t keyLength) const
{
    const std::uint32_t at = find(offset);
    // Zero in the slot means no mark, so a key length of 0 must not match it. A mark made for
    // length 10 does not answer for 12.
    return at != kNone && keyLength != 0 && slot(at).soundLeafKeyLength == keyLength;
}

void PageCache::noteSoundLeaf(std::uint32_t offset, std::uint16_t keyLength)
{
    if (const std::uint32_t at = find(offset); at != kNone)
        slot(at).soundLeafKeyLength = keyLength;
}

// Drops the page even when dirty, without writing it; the next read goes to the store.
void PageCache::forget(std::uint32_t offset)
{
    const std::uint32_t at = find(offset);
    if (at == kNone)
        return;
    if (slot(at).dirty)
        --dirtyCount_;
    else
        unlink(at);
    remove(at);
}

std::vector<std::uint32_t> PageCache::dirtySlots() const
{
    std::vector<std::uint32_t> dirty;
    dirty.reserve(dirtyCount_);
    for (const std::uint32_t at : index_)
        if (at != kNone && slot(at).dirty)
            dirty.push_back(at);
    return dirty;
}

Status PageCache::flush()
{
    if (dirtyCount_ == 0)
        return Status::ok();
    // Ascending offsets: pages past the old end of the file are written in order.
    std::vector<std::uint32_t> dirty = dirtySlots();
    std::sort(dirty.begin(), dirty.end(),
              [this](std::uint32_t a, std::uint32_t b) { return slot(a).offset < slot(b).offset; });
    // Consecutive pages (a split's new pages at the end) go out in one write.
    std::vector<std::uint8_t> run;
    for (std::size_t i = 0; i < dirty.size();) {
        std::size_t j = i + 1;
        // Dirty offsets 1024, 1536 and 4096 give one write of 1024 bytes at 1024 and one of 512 at
        // 4096.
        while (j < dirty.size() && slot(dirty[j]).offset == slot(dirty[j - 1]).offset + 512)
            ++j;
        if (j - i == 1) {
            if (Status s = store_.write(slot(dirty[i]).offset, slot(dirty[i]).bytes); !s)
                return s;
        } else {
            run.clear();
            for (std::size_t k = i; k < j; ++k)
                run.insert(run.end(), slot(dirty[k]).bytes.begin(), slot(dirty[k]).bytes.end());
            if (Status s = store_.write(slot(dirty[i]).offset, run); !s)
                return s;
        }
        // Pages turn clean only once their own write succeeded. After a failure that run and the
        // later ones are still dirty, and another flush() takes them up.
        for (std::size_t k = i; k < j; ++k) {
            slot(dirty[k]).dirty = false;
            --dirtyCount_;
            linkNewest(dirty[k]);
        }
        i = j;
    }
    evictClean();
    return Status::ok();
}

void PageCache::discard()
{
    // The slots are collected beforehand because remove() shifts index entries. Dirty pages are in
    // no list, so none is unlinked; clean pages stay cached.
    for (const std::uint32_t at : dirtySlots())
        remove(at);
    dirtyCount_ = 0;
}

// Drops all pages, unsaved changes included, and frees their memory, so pointers from read() end
// here.
void PageCache::clear()
{
    chunks_.clear();
    free_.clear();
    index_.assign(16, kNone);
    used_ = cleanCount_ = dirtyCount_ = 0;
    newest_ = oldest_ = kNone;
}

} // namespace xbase::cdx
