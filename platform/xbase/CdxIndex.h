#pragma once
// A compound index file (.cdx): the tag directory and one B+tree per tag.
//
// Locking and sharing belong to the caller (the table layer), which holds the index lock around
// every operation here:
//   - after taking the lock (shared or exclusive): refresh(), which re-reads the change counter
//     and drops every cached page if another writer changed the file;
//   - after a change, before releasing the lock: commit(), which writes every changed page and
//     the bumped change counter and syncs the file; on a failed change, discard() instead.
// The one step taken without the lock is Tree::stepInLeaf(), from cached nodes only, while
// Pager::upToDate() says no writer has committed since.
//
// Tags are numbered from 1 in creation order (the order of their headers in the file); names
// keep their first ten characters and match regardless of case.

#include "platform/xbase/CdxBulkBuilder.h"
#include "platform/xbase/CdxTree.h"

#include <functional>
#include <memory>
#include <optional>

namespace xbase
{

class File;

struct CdxTagInfo {
    std::string name; // upper case, at most ten characters
    std::string keyExpression;
    std::string forExpression; // empty when the tag has no FOR condition
    std::uint16_t keyLength = 0;
    std::uint32_t headerOffset = 0;
};

class CdxIndex
{
public:
    ~CdxIndex();
    CdxIndex(const CdxIndex &) = delete;
    CdxIndex &operator=(const CdxIndex &) = delete;

    // Over an open engine File, which must outlive the index (and keeps its locks).
    static Result<std::unique_ptr<CdxIndex>>
    open(File &file, std::size_t cachePages = cdx::Pager::kDefaultCachePages);
    // Writes a new, empty index (no tags) into an empty File, synced unless `sync` is false (a
    // file that a later commit syncs before anyone can open it).
    static Result<std::unique_ptr<CdxIndex>>
    create(File &file, std::size_t cachePages = cdx::Pager::kDefaultCachePages, bool sync = true);
    // Over any page store (an in-memory image for fuzzing and tests).
    static Result<std::unique_ptr<CdxIndex>>
    open(std::unique_ptr<cdx::PageStore> store,
         std::size_t cachePages = cdx::Pager::kDefaultCachePages);
    static Result<std::unique_ptr<CdxIndex>>
    create(std::unique_ptr<cdx::PageStore> store,
           std::size_t cachePages = cdx::Pager::kDefaultCachePages, bool sync = true);

    const std::string &fileName() const;

    const std::vector<CdxTagInfo> &tags() const { return tags_; }
    std::size_t tagCount() const { return tags_.size(); }
    // 1-based tag number of `name` (first ten characters, any case); nullopt when absent.
    std::optional<std::size_t> findTag(std::string_view name) const;
    const CdxTagInfo &tagInfo(std::size_t tagNo) const { return tags_.at(tagNo - 1); }
    // The tree of tag `tagNo` (1-based): seek, walk, insert, remove. Tags, infos and trees stay
    // valid until a refresh() that reports another writer's change re-reads the directory.
    cdx::Tree &tree(std::size_t tagNo) { return *trees_.at(tagNo - 1); }

    // Adds an empty tag; returns its number. Fails when the name is empty, not a name, or already
    // used, or the key length is not 1..240.
    Result<std::size_t> addTag(std::string_view name, std::string_view keyExpression,
                               std::string_view forExpression, std::uint16_t keyLength);
    // Fills an empty tag in one pass: `feed` hands every (key, record) pair, in order, to the
    // builder. Faster than inserting one by one. Commit (or discard) afterwards.
    Status fillTag(std::size_t tagNo, std::uint32_t maxRecno,
                   const std::function<Status(cdx::BulkBuilder &)> &feed);
    // Re-index: rewrites the whole file with the same tags (names, expressions, key lengths),
    // each built from what `feed` hands over for it, and commits. Exclusive use only. A failure
    // part way leaves the file incomplete (the message says so): re-index again.
    Status rebuild(std::uint32_t maxRecno,
                   const std::function<Status(std::size_t tagNo, cdx::BulkBuilder &)> &feed);

    // True when another writer changed the file (every cached page dropped, the directory
    // re-read).
    Result<bool> refresh();
    // Puts the change on disk: changed pages, free list, change counter + 1, fdatasync (not
    // with `sync` false).
    Status commit(bool sync = true);
    // Forgets every change since the last commit.
    void discard();
    std::uint32_t changeCounter() const;

    // Every rule of the format, for every tree: key order, sibling links, separators, counts,
    // depths, pages used twice, the free list; and with `recordCount`, that every tag holds
    // each record 1..recordCount exactly once (a tag with a FOR condition: at most once).
    Status check(std::optional<std::uint32_t> recordCount = std::nullopt);

    cdx::Pager &pager() { return *pager_; }

private:
    explicit CdxIndex(std::unique_ptr<cdx::PageStore> store, std::size_t cachePages);
    Status loadDirectory();
    Status writeEmptyIndex(bool sync);

    std::unique_ptr<cdx::PageStore> store_;
    std::unique_ptr<cdx::Pager> pager_;
    std::unique_ptr<cdx::Tree> directory_;
    std::vector<CdxTagInfo> tags_;
    std::vector<std::unique_ptr<cdx::Tree>> trees_;
};

} // namespace xbase
