#pragma once
// Page management of one compound index file: the bounded page cache, a bounded cache of
// decoded nodes, page allocation and the free-page list, the change counter, and the commit
// that puts a change on disk.
//
// The caller holds the index lock around each operation: refresh() after taking it (drops every
// cached page when another writer changed the file, told by the change counter and the free-list
// head at the start of the file), commit() before releasing it after a change.

#include "platform/xbase/CdxHeader.h"
#include "platform/xbase/CdxNode.h"
#include "platform/xbase/PageCache.h"

#include <array>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>

namespace xbase::cdx
{

class Pager
{
public:
    // Four megabytes of pages, whatever the size of the file: every page of both tags of a
    // hundred-thousand-record table, and at a million records the interior pages and a leaf for
    // each of a few thousand keys sought again and again.
    static constexpr std::size_t kDefaultCachePages = 8192;

    Pager(PageStore &store, std::size_t cachePages = kDefaultCachePages);

    const std::string &fileName() const { return store_.name(); }
    PageStore &store() { return store_; }

    // Reads the file's size and the stamp at its start; fails on a file no index can be.
    Status load();
    // Re-reads the stamp; true (and every cache dropped) when another writer changed the file.
    // A change left uncommitted (its commit failed) is discarded first.
    Result<bool> refresh();
    // Whether what is cached still matches the file: no change of ours pending and the stamp on
    // disk as last read (one read; every writer bumps the stamp with each change it commits, so
    // the size that refresh() also compares adds nothing here). Safe without the lock, since it
    // reads nothing else: a writer part way through its commit has not yet replaced the stamp,
    // so the cache still holds a whole state of the file (the one before that commit).
    Result<bool> upToDate();

    // Bumped whenever a cached node may have changed; cursors compare it to trust their leaf.
    std::uint64_t generation() const { return generation_; }
    std::uint32_t changeCounter() const { return stamp_.changeCounter; }
    std::uint64_t fileEnd() const { return fileEnd_; }

    // A page offset the file can hold: a multiple of 512, past the directory header, inside the
    // file.
    Status checkNodeOffset(std::uint32_t offset, std::string_view what) const;

    Result<std::shared_ptr<const Node>> node(std::uint32_t offset, std::uint16_t keyLength);
    // The node as cached, else decoded from its page without caching it (a change that is about
    // to replace it); such a node is made non-const, so its one holder may take its entries.
    Result<std::shared_ptr<const Node>> uncachedNode(std::uint32_t offset, std::uint16_t keyLength);
    // The page of a node, undecoded (valid until the next call into the pager).
    Result<const PageCache::Page *> page(std::uint32_t offset);
    // The node if it is decoded in the cache, else null; never touches the file.
    std::shared_ptr<const Node> cachedNode(std::uint32_t offset, std::uint16_t keyLength) const;
    void putNode(std::uint32_t offset, Node node, std::uint16_t keyLength,
                 std::uint32_t minRecnoCapacity = 0);
    // The leaf page at `offset` read in place (valid until the next call into the pager); its
    // soundness is checked once while it stays cached and unchanged.
    Result<LeafReader> leafReader(std::uint32_t offset, std::uint16_t keyLength);
    // Inserts into the leaf at `offset` in its page (see insertIntoLeaf()).
    Result<LeafInsert> insertInLeaf(std::uint32_t offset, std::uint16_t keyLength,
                                    std::string_view key, std::uint32_t recno);
    // Changes the sibling links of the node at `offset` in its page, leaving the rest of the
    // page as it is (the neighbour of a split or a merge: no need to decode and re-encode it).
    Status setSiblingLinks(std::uint32_t offset, std::optional<std::uint32_t> left,
                           std::optional<std::uint32_t> right);
    // Writes a node to the file bypassing the caches (bulk builds, whose pages would otherwise
    // all stay pinned as dirty until the commit); such pages are gathered and written in runs
    // before anything is read and at the commit.
    Status writeNodeDirect(std::uint32_t offset, const Node &node, std::uint16_t keyLength,
                           std::uint32_t minRecnoCapacity);
    // The same for a page already encoded.
    Status writePageDirect(std::uint32_t offset, std::span<const std::uint8_t, kPageSize> page);

    Result<std::array<std::uint8_t, kHeaderSize>> readHeader(std::uint32_t offset);
    void putHeader(std::uint32_t offset, std::span<const std::uint8_t, kHeaderSize> bytes);

    // One page for a node: the head of the free list, else the end of the file.
    Result<std::uint32_t> allocatePage();
    // Two pages at the end of the file, for a tree header.
    std::uint32_t allocateHeaderPages();
    // Puts a page on the free list.
    void releasePage(std::uint32_t offset);
    std::uint32_t freeListHead() const { return stamp_.freeList; }
    // The link stored in a free page.
    Result<std::uint32_t> nextFreePage(std::uint32_t offset);
    // Next page the end of the file gives out (bulk builds lay out pages in order).
    std::uint32_t takeEndPage();

    bool changed() const { return changed_; }
    // Writes every changed page and the stamp (change counter bumped), then syncs the file
    // (unless `sync` is false: an exclusive bulk load that syncs once at its end).
    Status commit(bool sync = true);
    std::size_t dirtyPages() const { return pages_.dirtyPages(); }
    // Forgets an unfinished change.
    void discard();
    // The file was rewritten from scratch (re-index): forget everything and start at `length`.
    void resetTo(std::uint64_t length, FileStamp stamp);

private:
    void forgetNodes();
    Status flushDirect();
    Result<Node> decodeAt(std::uint32_t offset, std::uint16_t keyLength);
    // A page through the cache, once the pages written directly are in the file.
    Result<const PageCache::Page *> readPage(std::uint32_t offset);
    Result<FileStamp> stampOnDisk();

    PageStore &store_;
    PageCache pages_;
    struct CachedNode {
        std::uint16_t keyLength;
        std::shared_ptr<const Node> node;
        std::list<std::uint32_t>::iterator lru;
    };
    // Keeps a decoded node, evicting the least recently used one beyond the capacity.
    void rememberNode(std::uint32_t offset, std::uint16_t keyLength,
                      std::shared_ptr<const Node> node);
    void dropNode(std::uint32_t offset);
    std::unordered_map<std::uint32_t, CachedNode> nodes_;
    std::list<std::uint32_t> nodeOrder_; // most recently used first
    std::vector<std::pair<std::uint32_t, PageCache::Page>> direct_;
    std::size_t nodeCapacity_;
    FileStamp stamp_;
    FileStamp committedStamp_;
    std::uint64_t fileEnd_ = 0;
    std::uint64_t committedFileEnd_ = 0;
    std::uint64_t generation_ = 1;
    bool changed_ = false;
};

} // namespace xbase::cdx
