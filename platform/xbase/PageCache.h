#pragma once
// A bounded cache of 512-byte pages over one index file.
//
// Clean pages are evicted least recently used first once more than the capacity are held, so
// memory does not grow with the file. Pages changed during one change of the index are held
// besides (never evicted) until flush() writes them all, or discard() forgets them, so a failed
// change leaves the file as it was.

#include "platform/xbase/FileAccess.h"
#include "platform/xbase/Status.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace xbase::cdx
{

// Where pages live: a real file, or bytes in memory (fuzzing, tests).
class PageStore
{
public:
    virtual ~PageStore() = default;
    virtual const std::string &name() const = 0;
    virtual Status read(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
    virtual Status write(std::uint64_t offset, std::span<const std::uint8_t> data) = 0;
    virtual Result<std::uint64_t> size() = 0;
    virtual Status truncate(std::uint64_t length) = 0;
    virtual Status sync() = 0;
};

// Pages of an open engine File; the File stays owned by the caller (who also holds its locks).
class FilePageStore final : public PageStore
{
public:
    explicit FilePageStore(File &file) : file_(file) {}
    const std::string &name() const override { return file_.path(); }
    Status read(std::uint64_t offset, std::span<std::uint8_t> out) override;
    Status write(std::uint64_t offset, std::span<const std::uint8_t> data) override;
    Result<std::uint64_t> size() override { return file_.size(); }
    Status truncate(std::uint64_t length) override { return file_.truncate(length); }
    Status sync() override { return file_.sync(); }

private:
    File &file_;
};

class MemoryPageStore final : public PageStore
{
public:
    explicit MemoryPageStore(std::string name, std::vector<std::uint8_t> bytes = {})
        : name_(std::move(name)), bytes_(std::move(bytes))
    {
    }
    const std::string &name() const override { return name_; }
    Status read(std::uint64_t offset, std::span<std::uint8_t> out) override;
    Status write(std::uint64_t offset, std::span<const std::uint8_t> data) override;
    Result<std::uint64_t> size() override { return std::uint64_t(bytes_.size()); }
    Status truncate(std::uint64_t length) override;
    Status sync() override { return Status::ok(); }
    const std::vector<std::uint8_t> &bytes() const { return bytes_; }

private:
    std::string name_;
    std::vector<std::uint8_t> bytes_;
};

class PageCache
{
public:
    using Page = std::array<std::uint8_t, 512>;

    PageCache(PageStore &store, std::size_t capacityPages);

    PageStore &store() { return store_; }

    // The page at `offset` (a multiple of 512), read from the store on a miss. The pointer stays
    // valid until the next call into the cache.
    Result<const Page *> read(std::uint32_t offset);
    // Replaces the page at `offset` (which may lie past the end of the file) and holds it dirty.
    void write(std::uint32_t offset, std::span<const std::uint8_t, 512> bytes);

    // Whether the cached page at `offset` was found a sound leaf for keys of `keyLength` since
    // its bytes last changed (leaves read many times are checked once).
    bool knownSoundLeaf(std::uint32_t offset, std::uint16_t keyLength) const;
    void noteSoundLeaf(std::uint32_t offset, std::uint16_t keyLength);

    // Drops one page, dirty or not: it was just written to the store directly.
    void forget(std::uint32_t offset);

    bool hasDirtyPages() const { return dirtyCount_ > 0; }
    std::size_t dirtyPages() const { return dirtyCount_; }
    // Writes every dirty page to the store (not synced) and keeps them as clean copies.
    Status flush();
    // Forgets every dirty page.
    void discard();
    // Forgets every page: another writer changed the file.
    void clear();

    std::size_t capacity() const { return capacity_; }
    std::size_t cachedPages() const { return used_; }

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    // Slots live in fixed chunks, so a page's address stays put while others come and go, and
    // the eviction order is threaded through them: no allocation per page read.
    struct Slot {
        Page bytes;
        std::uint32_t offset = 0;
        std::uint32_t newer = kNone; // eviction order, clean pages only
        std::uint32_t older = kNone;
        std::uint16_t soundLeafKeyLength = 0; // see knownSoundLeaf(); 0 when not known
        bool dirty = false;
    };
    static constexpr std::uint32_t kChunkSlots = 256;

    Slot &slot(std::uint32_t index) { return chunks_[index / kChunkSlots][index % kChunkSlots]; }
    const Slot &slot(std::uint32_t index) const
    {
        return chunks_[index / kChunkSlots][index % kChunkSlots];
    }
    // Index of the slot holding `offset`, or kNone.
    std::uint32_t find(std::uint32_t offset) const;
    // A slot for `offset`, which is not cached yet; its bytes are to be filled by the caller.
    std::uint32_t insert(std::uint32_t offset);
    void remove(std::uint32_t index);
    void growIndex();
    std::vector<std::uint32_t> dirtySlots() const;
    void linkNewest(std::uint32_t index);
    void unlink(std::uint32_t index);
    void touch(std::uint32_t index);
    void evictClean();

    PageStore &store_;
    std::size_t capacity_;
    std::vector<std::unique_ptr<Slot[]>> chunks_;
    std::vector<std::uint32_t> free_; // slots not in use
    // Open addressing over slot indexes, linear probing, kNone when empty; at most half full.
    std::vector<std::uint32_t> index_;
    std::size_t used_ = 0;
    std::uint32_t newest_ = kNone;
    std::uint32_t oldest_ = kNone;
    std::size_t cleanCount_ = 0;
    std::size_t dirtyCount_ = 0;
};

} // namespace xbase::cdx
