#pragma once
// One open of a table: NAME.dbf with its memo file NAME.fpt (when it has memo fields) and its
// structural compound index NAME.cdx (when present), in the FoxPro 2.x layout other xBase tools
// read and write.
//
// Opening. Shared opens of a table coexist; an exclusive open fails while any other open of it
// exists, in this process (a second Table on the same files is a second open) or in any other
// process that takes the usual whole-file locks on these files. The open takes the lock on every
// file it opens and keeps it until the Table is destroyed.
//
// Changes. Every change (append, update, delete, recall) takes the lock other xBase programs
// take for it (the header byte for an append, the record byte for an update, the index write
// lock), re-reads the record count and the index state that another writer may have changed,
// writes the record, then the header count, updates every tag, and is on disk when the call
// returns (unless deferred sync is on, see below). A header count never counts a record whose
// bytes are not yet on disk.
//
// Crashes. A process killed at any moment of a change leaves a table that the next open (or,
// for a table open in shared use elsewhere, the next index lock) finds whole: NAME.cdx.journal,
// present only while a change is under way, holds what is needed to finish the index change a
// dead writer left (see TableJournal.h), and a record an append never counted is cut off. Pack
// and re-index write new files beside the old and rename them (see TableRewrite.cpp).
//
// Indexes. Every tag of the .cdx is kept up to date on every append and on every change of a
// key field. Records marked deleted stay in every tag; hiding them is the cursor's business.
// Tags are numbered 1..tagCount() in creation order; names keep their first ten characters,
// stored upper case, and match regardless of case.
//
// Damage. A .dbf, .fpt or .cdx that does not hold together is refused with a Status naming the
// file and what is wrong; nothing is written to a file that could not be understood.
//
// Not thread-safe: one thread uses a Table (and its Cursors) at a time.

#include "platform/xbase/Field.h"
#include "platform/xbase/Record.h"
#include "platform/xbase/Status.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace xbase
{

enum class ShareMode { Shared, Exclusive };

struct TagInfo {
    std::string name;       // upper case, at most 10 characters
    std::string expression; // the key expression as written when the tag was made
    int keyLength = 0;
};

class Cursor;

class Table
{
public:
    // Writes a new, empty NAME.dbf (and NAME.fpt when a field is a memo) at `path` (the .dbf;
    // ".dbf" is added when the name has no extension). Fails if the table exists or a field spec
    // is invalid (names must be unique regardless of case). Leaves nothing open.
    static Status create(const std::string &path, std::span<const FieldSpec> fields);

    // Opens the table at `path` (".dbf" added when the name has no extension), its memo file,
    // and NAME.cdx when it exists. A table whose header says it has a structural index is
    // refused while NAME.cdx is missing.
    static Result<std::unique_ptr<Table>> open(const std::string &path, ShareMode mode);
    // For a table whose structural index is missing and about to be built again: clears the
    // header's index flag so that the table opens without it. False (nothing changed) while
    // another open holds the table; fails when NAME.cdx exists or the table cannot be read.
    static Result<bool> forgetMissingIndex(const std::string &path);

    ~Table();
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    const std::string &path() const;      // of the .dbf, as opened
    const std::string &indexPath() const; // NAME.cdx beside it (may not exist yet)
    ShareMode shareMode() const;
    const std::vector<FieldInfo> &fields() const;
    std::optional<std::size_t> fieldIndex(std::string_view name) const; // case-insensitive
    int recordLength() const;

    // The record count as last read from the header (every change and refresh() re-reads it).
    std::uint32_t recordCount() const;
    // Re-reads the header's record count and the index state, so that records and keys other
    // writers added become visible.
    Status refresh();

    // A blank record of this table's layout (all blanks, not deleted, number 0).
    Record blankRecord() const;
    // Reads record `recordNumber` (1..recordCount(), re-reading the count when beyond it).
    Result<Record> read(std::uint32_t recordNumber) const;
    // Whether record `recordNumber` is marked deleted (reads one byte).
    Result<bool> isDeleted(std::uint32_t recordNumber) const;
    // The text of memo field `field` of `record`: a pending setMemo() value when there is one,
    // else what the memo file holds for it ("" for no memo).
    Result<std::string> memo(const Record &record, std::size_t field) const;

    // Appends `record` (its number is ignored; its deletion flag is kept), writing its pending
    // memos, and adds its keys to every tag. Returns the new record's number.
    Result<std::uint32_t> append(const Record &record);
    // Rewrites record `record.recordNumber()` with `record`'s fields and deletion flag, writing its
    // pending memos; tags whose key changed are updated.
    Status update(const Record &record);
    // Marks or unmarks one record as deleted (the indexes do not change).
    Status setDeleted(std::uint32_t recordNumber, bool deleted);

    // Tags of the structural index, in creation order (tag 1 first). Empty without a .cdx.
    std::vector<TagInfo> tags() const;
    int tagCount() const;
    // The number (1..tagCount()) of the tag named `name` (its first ten characters, any case),
    // or 0 when there is none.
    int tagNumber(std::string_view name) const;

    // Adds a tag keyed on `keyExpression` to NAME.cdx, creating the file (and setting the table's
    // index flag) when it is missing, and builds it from every record. Fails when a tag of that
    // name exists. Creating the index file needs exclusive use (other openers would not know of
    // it); adding a tag to an existing one works shared, under the index write lock.
    Status addTag(std::string_view name, std::string_view keyExpression);
    // Rebuilds every tag the index file holds from the records (exclusive use only).
    Status reindex();
    // Removes the records marked deleted for good, renumbering the rest in file order, then
    // rebuilds every tag (exclusive use only). The memo file keeps only the kept records' memos.
    Status pack();

    // Checks the table against its index: key order and tree shape of every tag, every record
    // indexed exactly once with the key its fields give. Walks everything: for tests and repairs.
    Status checkIntegrity() const;

    // While set, every change (append, update, delete, recall, tags, re-index, pack) is refused.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

    // Deferred sync: while on, changes are written but not forced to disk until flush(), turning
    // it off, or closing. For bulk loads only; off by default.
    void setDeferredSync(bool deferred);
    Status flush();

    struct Impl;
    Impl &impl() { return *impl_; }
    const Impl &impl() const { return *impl_; }

private:
    explicit Table(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace xbase
