#pragma once
// The journal that lets a table survive a crash in the middle of a change: NAME.cdx.journal
// beside the index, present only while a change is under way (its existence is the sign that a
// writer died part way).
//
// The journal starts with the index's length and the table's record count; a change that
// rewrites a record notes it, with its old image, before the .dbf is touched (records appended
// after the start need no note: they are the ones past the count it started with). The index change
// is then committed through the journal: the new images of every existing index page it rewrites
// are appended as one entry, and only then are the pages written in place; pages past the old end
// of the index go straight to the file (no tree refers to them until the rewritten pages do). When
// the pages are in place the journal is removed.
//
// After a crash, recovery (under the index write lock) writes the whole page entries again, or
// cuts the index back to its length before the change when there is none (unless another
// program has changed the index since, told by its change counter), and then gives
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
        std::string oldImage;
    };
    struct PageSet {
        std::uint64_t indexLength = 0;
        std::vector<std::pair<std::uint64_t, Page>> pages;
    };
    static constexpr std::uint32_t kNoCount = 0xFFFFFFFF; // a journal no append can be under

    struct Contents {
        std::uint64_t indexLengthBefore = 0;
        std::uint32_t recordCountBefore = kNoCount;
        std::uint32_t counterBefore = 0; // the index's change counter when the journal began
        std::vector<NotedRecord> records;
        std::vector<PageSet> pageSets; // whole entries only, in the order written
        std::uint64_t validLength = 0; // where the whole entries end
    };

    explicit TableJournal(std::string path) : path_(std::move(path)) {}

    const std::string &path() const { return path_; }
    bool active() const { return file_.isOpen(); }
    // Whether a journal exists on disk (a change under way, or one a crash interrupted).
    bool present() const;

    // Starts the journal (when not active) for an index `indexLength` bytes long with change
    // counter `counter`, and a table of `recordCount` records.
    Status begin(std::uint64_t indexLength, std::uint32_t counter, std::uint32_t recordCount,
                 bool sync);
    // Notes a record about to be rewritten, with its image before.
    Status noteRecord(std::uint32_t record, std::string_view oldImage, bool sync);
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
    Status append(char type, std::string entry, bool sync);

    std::string path_;
    File file_;
    std::uint64_t end_ = 0;
};

// The change counter the index keeps in its first page (0 for a file too short to hold one), and
// the one a page entry writes there (`otherwise` when it leaves the first page alone).
Result<std::uint32_t> changeCounterOf(const File &indexFile);
std::uint32_t changeCounterOf(const TableJournal::PageSet &set, std::uint32_t otherwise);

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
