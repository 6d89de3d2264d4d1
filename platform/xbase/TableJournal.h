#pragma once
// The journal that lets a table survive a crash in the middle of a change: NAME.cdx.journal
// beside the index, present only while a change is under way (its existence is the sign that a
// writer died part way).
//
// A change notes the record it is about to write (with the record's old image when it had one)
// before the .dbf is touched. The index change is then committed through the journal: the new
// images of every existing index page it rewrites are appended as one entry, and only then are
// the pages written in place; pages past the old end of the index go straight to the file (no
// tree refers to them until the rewritten pages do). When the pages are in place the journal is
// removed.
//
// After a crash, recovery (under the index write lock) writes the last whole page entry again,
// or cuts the index back to its length before the change when there is none, and then gives
// every noted record exactly the keys its current bytes give. Entries carry a checksum, so a
// half-written last entry is ignored (the write it announced never started).
//
// The file is our own; other xBase programs neither read nor need it.

#include "platform/xbase/FileAccess.h"
#include "platform/xbase/PageCache.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace xbase
{

class TableJournal
{
public:
    using Page = cdx::PageCache::Page;

    struct NotedRecord {
        std::uint32_t record = 0;
        std::optional<std::string> oldImage; // none for an append
    };
    struct PageSet {
        std::uint64_t indexLength = 0;
        std::vector<std::pair<std::uint64_t, Page>> pages;
    };
    struct Contents {
        std::uint64_t indexLengthBefore = 0;
        std::vector<NotedRecord> records;
        std::vector<PageSet> pageSets; // whole entries only, in the order written
        std::uint64_t validLength = 0; // where the whole entries end
    };

    explicit TableJournal(std::string path) : path_(std::move(path)) {}

    const std::string &path() const { return path_; }
    bool active() const { return file_.isOpen(); }
    // Whether a journal exists on disk (a change under way, or one a crash interrupted).
    bool present() const;

    // Starts the journal (when not active) for an index `indexLength` bytes long.
    Status begin(std::uint64_t indexLength);
    // Notes a record about to be written; `oldImage` is empty for an append.
    Status noteRecord(std::uint32_t record, std::string_view oldImage, std::uint64_t indexLength,
                      bool sync);
    // Notes the page images of one index commit.
    Status notePages(const std::map<std::uint64_t, Page> &pages, std::uint64_t indexLength,
                     bool sync);
    // The change is complete: the journal goes.
    Status finish();

    // Reads what a crashed writer left.
    Result<Contents> read() const;
    // Continues the journal a crashed writer left, after its whole entries, so that a crash
    // during recovery leaves them for the next one.
    Status resume(std::uint64_t validLength);

private:
    Status append(char type, std::string_view payload, bool sync);

    std::string path_;
    File file_;
    std::uint64_t end_ = 0;
};

// The index file's pages through the journal: rewrites of existing pages are held until the
// commit's sync (or apply()), then noted in the journal and written in place.
class JournalPageStore final : public cdx::PageStore
{
public:
    JournalPageStore(File &file, TableJournal &journal) : file_(file), journal_(journal) {}

    const std::string &name() const override { return file_.path(); }
    Status read(std::uint64_t offset, std::span<std::uint8_t> out) override;
    Status write(std::uint64_t offset, std::span<const std::uint8_t> data) override;
    Result<std::uint64_t> size() override { return file_.size(); }
    Status truncate(std::uint64_t length) override;
    // Applies the held pages durably (journal synced before the pages, the file after).
    Status sync() override;

    // Applies the held pages without syncing (deferred sync); nothing to do when none are held.
    Status apply();
    // Forgets held pages of a commit that failed.
    void drop();

private:
    Status apply(bool sync);

    File &file_;
    TableJournal &journal_;
    std::map<std::uint64_t, TableJournal::Page> held_;
    std::optional<std::uint64_t> lengthBefore_; // the index's length when the commit began
};

} // namespace xbase
