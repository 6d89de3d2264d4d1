#pragma once
// The inside of an open Table, shared by Table and Cursor (not for other callers).

#include "platform/xbase/CdxIndex.h"
#include "platform/xbase/DbfTable.h"
#include "platform/xbase/Expression.h"
#include "platform/xbase/FptMemo.h"
#include "platform/xbase/Table.h"
#include "platform/xbase/TableJournal.h"

#include <memory>
#include <optional>

namespace xbase
{

class KeySorter;

// `s`, its message starting with `file` unless it names it already.
inline Status withFile(const std::string &file, const Status &s)
{
    return s.message().rfind(file, 0) == 0 ? s : s.prefixed(file + ": ");
}

namespace cdx
{
inline constexpr std::uint64_t kIndexLockOffset = 0x7FFFFFFE;
}

struct Table::Impl {
    std::string path;
    std::string indexPath;
    std::string memoPath;
    ShareMode mode = ShareMode::Shared;
    DbfTable dbf;
    std::optional<FptMemo> memo;
    std::unique_ptr<File> indexFile;
    std::unique_ptr<TableJournal> journal;  // beside the index, while there is one
    JournalPageStore *indexStore = nullptr; // the index's pages, owned by `index`
    std::unique_ptr<CdxIndex> index;
    std::shared_ptr<const std::vector<FieldInfo>> layout;
    std::vector<ExprField> schema;
    std::vector<Expression> keys; // one per tag, tag n at n - 1
    // Per tag, for a key that is only character fields side by side: where they lie in the record
    // image, in key order (no fields for any other key).
    struct KeyFields {
        std::vector<std::pair<std::size_t, std::size_t>> spans; // offset, width
        std::size_t imageBytes = 0;                             // the image must hold this many
    };
    std::vector<KeyFields> keyFields;
    std::unique_ptr<ExprRawRecord> exprRecord;
    bool deferredSync = false;
    bool readOnly = false;
    unsigned uncommittedIndexChanges = 0;
    bool indexUnsynced = false; // batches written by deferred commits, not yet synced

    bool exclusive() const { return mode == ShareMode::Exclusive; }
    bool syncEach() const { return !deferredSync; }

    // The index lock of section "sharing": shared around reads, exclusive around changes.
    // Exclusive opens skip it (nobody else has the files). After taking it the index state is
    // re-read, and the key expressions recompiled when another writer changed the tags.
    Result<RangeLock> lockIndexForRead();
    Result<RangeLock> lockIndexForWrite();
    Result<RangeLock> lockIndex(File::LockMode lockMode);
    // Whether a cursor may step through the index's cached nodes without the lock: always in
    // exclusive use (nobody else writes), in shared use while the index file is unchanged (one
    // read of its stamp).
    Result<bool> indexCacheCurrent();
    // Ends a change: commits it (or, when `result` failed, forgets it) before the lock goes.
    Status finishIndexChange(Status result);
    // Syncs unless deferred sync is on in exclusive use (and `forceSync` is false).
    Status commitIndex(bool forceSync = false);

    // Opens (or with `create`, writes) the index in `file`, its pages going through the journal.
    Status attachIndex(std::unique_ptr<File> file, bool create = false);
    // Starts the journal of a change (or of a batch of them) before the first record is written.
    Status beginChange();
    // Notes in the journal, before its bytes change, that record `record` is being rewritten.
    Status noteRecord(std::uint32_t record, std::string_view oldImage);
    // What a crashed writer left, under the index write lock (or in exclusive use): see
    // TableRecovery.cpp.
    Status recoverFromJournal();
    // Cuts off a record an append that died never counted. Takes the header lock unless the
    // caller holds the index write lock (every appender holds it until its record is counted).
    Status trimUncountedTail(bool indexLocked);

    // Re-reads the index state another writer may have changed, recompiling the keys if so.
    Status refreshIndex();
    Status compileKeys();
    // Appends the key of the next tag.
    void addKey(Expression key);
    // The key of tag `tagNo` for a record image.
    void keyOf(std::size_t tagNo, std::string_view image, std::uint32_t record, std::string &out);
    Status checkImage(const Record &record) const;
    Status checkWritable() const;
    // Writes a record's pending memos into the memo file and their references into `image`.
    Status storeMemos(const Record &record, std::string &image);
    Result<std::uint32_t> memoBlock(std::string_view image, std::size_t field,
                                    std::uint32_t record) const;
    // Reads every record twice, surveying then feeding each tag's sorter (only tag `onlyTag`
    // when not 0).
    Status sortKeys(std::vector<std::unique_ptr<KeySorter>> &sorters, std::size_t onlyTag = 0);
    // Reads a record, refreshing the count first when it lies beyond it.
    Status readImage(std::uint32_t record, std::string &image);
};

// The survey of the keys the sorters of some tags (all, or only `onlyTag`) will get: every
// record they come from handed to note(), then finish(). Keys that are only fields are surveyed
// in the record images, once per record whatever the number of tags.
class KeySurvey
{
public:
    KeySurvey(Table::Impl &d, std::vector<std::unique_ptr<KeySorter>> &sorters,
              std::size_t onlyTag = 0);
    void note(std::string_view image, std::uint32_t record);
    // Hands the survey to the sorters and shares the sort memory out among them.
    void finish();

private:
    bool surveys(std::size_t tag) const { return onlyTag_ == 0 || tag == onlyTag_; }

    Table::Impl &d_;
    std::vector<std::unique_ptr<KeySorter>> &sorters_;
    std::size_t onlyTag_;
    bool inImages_ = true;
    std::string first_, key_;
    std::vector<std::uint8_t> varying_;
    std::uint32_t maxRecord_ = 0;
};

} // namespace xbase
