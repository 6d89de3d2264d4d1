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
    if (offset > bytes_.size() || out.size() > bytes_.size() - offset)
        return Status::error(name_ + ": file ends at " + std::to_string(bytes_.size()) +
                             ", expected " + std::to_string(out.size()) + " bytes at offset " +
                             std::to_string(offset));
    std::memcpy(out.data(), bytes_.data() + offset, out.size());
    return Status::ok();
}

Status MemoryPageStore::write(std::uint64_t offset, std::span<const std::uint8_t> data)
{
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

PageCache::PageCache(PageStore &store, std::size_t capacityPages)
    : store_(store), capacity_(std::max<std::size_t>(capacityPages, 8))
{
}

void PageCache::touch(Slot &slot)
{
    if (slot.dirty)
        return;                                // dirty pages are not in the eviction order
    lru_.splice(lru_.begin(), lru_, slot.lru); // moved, not freed and allocated again
}

void PageCache::evictClean()
{
    // Only clean pages are in the list; the one just used is at its front and the capacity is
    // never below 8, so the page a caller holds a pointer to stays.
    while (lru_.size() > capacity_) {
        map_.erase(lru_.back());
        lru_.pop_back();
    }
}

Result<const PageCache::Page *> PageCache::read(std::uint32_t offset)
{
    if (auto found = map_.find(offset); found != map_.end()) {
        touch(*found->second);
        return &found->second->bytes;
    }
    auto slot = std::make_unique<Slot>();
    if (Status s = store_.read(offset, slot->bytes); !s)
        return s;
    lru_.push_front(offset);
    slot->lru = lru_.begin();
    const Page *page = &slot->bytes;
    map_.emplace(offset, std::move(slot));
    evictClean();
    return page;
}

void PageCache::write(std::uint32_t offset, std::span<const std::uint8_t, 512> bytes)
{
    auto found = map_.find(offset);
    const bool cachedClean = found != map_.end() && !found->second->dirty;
    if (found == map_.end())
        found = map_.emplace(offset, std::make_unique<Slot>()).first;
    Slot &slot = *found->second;
    std::memcpy(slot.bytes.data(), bytes.data(), bytes.size());
    slot.soundLeafKeyLength = 0;
    if (cachedClean)
        lru_.erase(slot.lru);
    if (!slot.dirty) {
        slot.dirty = true;
        ++dirtyCount_;
    }
}

bool PageCache::knownSoundLeaf(std::uint32_t offset, std::uint16_t keyLength) const
{
    const auto found = map_.find(offset);
    return found != map_.end() && keyLength != 0 && found->second->soundLeafKeyLength == keyLength;
}

void PageCache::noteSoundLeaf(std::uint32_t offset, std::uint16_t keyLength)
{
    if (auto found = map_.find(offset); found != map_.end())
        found->second->soundLeafKeyLength = keyLength;
}

void PageCache::forget(std::uint32_t offset)
{
    auto found = map_.find(offset);
    if (found == map_.end())
        return;
    if (found->second->dirty)
        --dirtyCount_;
    else
        lru_.erase(found->second->lru);
    map_.erase(found);
}

Status PageCache::flush()
{
    if (dirtyCount_ == 0)
        return Status::ok();
    // Ascending offsets: pages past the old end of the file are written in order.
    std::vector<std::uint32_t> offsets;
    offsets.reserve(dirtyCount_);
    for (const auto &[offset, slot] : map_)
        if (slot->dirty)
            offsets.push_back(offset);
    std::sort(offsets.begin(), offsets.end());
    // Consecutive pages (a split's new pages at the end) go out in one write.
    std::vector<std::uint8_t> run;
    for (std::size_t i = 0; i < offsets.size();) {
        std::size_t j = i + 1;
        while (j < offsets.size() && offsets[j] == offsets[j - 1] + 512)
            ++j;
        if (j - i == 1) {
            if (Status s = store_.write(offsets[i], map_.at(offsets[i])->bytes); !s)
                return s;
        } else {
            run.clear();
            for (std::size_t k = i; k < j; ++k)
                run.insert(run.end(), map_.at(offsets[k])->bytes.begin(),
                           map_.at(offsets[k])->bytes.end());
            if (Status s = store_.write(offsets[i], run); !s)
                return s;
        }
        for (std::size_t k = i; k < j; ++k) {
            Slot &slot = *map_.at(offsets[k]);
            slot.dirty = false;
            --dirtyCount_;
            lru_.push_front(offsets[k]);
            slot.lru = lru_.begin();
        }
        i = j;
    }
    evictClean();
    return Status::ok();
}

void PageCache::discard()
{
    for (auto it = map_.begin(); it != map_.end();) {
        if (it->second->dirty)
            it = map_.erase(it);
        else
            ++it;
    }
    dirtyCount_ = 0;
}

void PageCache::clear()
{
    map_.clear();
    lru_.clear();
    dirtyCount_ = 0;
}

} // namespace xbase::cdx
