#include "platform/xbase/PageCache.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace xbase::cdx {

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

void PageCache::touch(Slot &slot, std::uint32_t offset)
{
    lru_.erase(slot.lru);
    lru_.push_front(offset);
    slot.lru = lru_.begin();
}

void PageCache::evictClean()
{
    // Walk from the least recently used end; dirty pages stay until flushed, and the page just
    // used (the front) stays because the caller holds a pointer to it.
    auto it = lru_.end();
    while (map_.size() > capacity_ && it != lru_.begin() && std::prev(it) != lru_.begin()) {
        --it;
        auto found = map_.find(*it);
        assert(found != map_.end());
        if (found->second->dirty)
            continue;
        it = lru_.erase(it);
        map_.erase(found);
    }
}

Result<const PageCache::Page *> PageCache::read(std::uint32_t offset)
{
    if (auto found = map_.find(offset); found != map_.end()) {
        touch(*found->second, offset);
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
    if (found == map_.end()) {
        auto slot = std::make_unique<Slot>();
        lru_.push_front(offset);
        slot->lru = lru_.begin();
        found = map_.emplace(offset, std::move(slot)).first;
    } else {
        touch(*found->second, offset);
    }
    Slot &slot = *found->second;
    std::memcpy(slot.bytes.data(), bytes.data(), bytes.size());
    if (!slot.dirty) {
        slot.dirty = true;
        ++dirtyCount_;
    }
    evictClean();
}

void PageCache::forget(std::uint32_t offset)
{
    auto found = map_.find(offset);
    if (found == map_.end())
        return;
    if (found->second->dirty)
        --dirtyCount_;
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
    for (std::uint32_t offset : offsets) {
        Slot &slot = *map_.at(offset);
        if (Status s = store_.write(offset, slot.bytes); !s)
            return s;
        slot.dirty = false;
        --dirtyCount_;
    }
    evictClean();
    return Status::ok();
}

void PageCache::discard()
{
    for (auto it = map_.begin(); it != map_.end();) {
        if (it->second->dirty) {
            lru_.erase(it->second->lru);
            it = map_.erase(it);
        } else {
            ++it;
        }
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
