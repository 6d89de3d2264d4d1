#pragma once
// The .dbf file of one open table: its header, record reads and writes, and the byte-range locks
// FoxPro-family programs use on it (record r at 0x7FFFFFFE - r, the header/append byte at
// 0x7FFFFFFE, the file lock below them). Knows nothing of memos or indexes.

#include "platform/xbase/DbfHeader.h"
#include "platform/xbase/FileAccess.h"
#include "platform/xbase/RecentRecords.h"
#include "platform/xbase/Status.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace xbase
{

namespace dbf
{
inline constexpr std::uint64_t kHeaderLockOffset = 0x7FFFFFFE;
inline constexpr std::uint64_t kFileLockLength = 0x07FFFFFF;
inline constexpr std::uint64_t kFileLockOffset = kHeaderLockOffset - kFileLockLength;
inline std::uint64_t recordLockOffset(std::uint32_t record)
{
    return kHeaderLockOffset - record;
}
} // namespace dbf

class DbfTable
{
public:
    DbfTable() = default;

    // Writes a new table file with `header` (no records) and the end-of-file byte, synced.
    static Status create(const std::string &path, const DbfHeader &header);
    // Opens the file, takes the open-mode lock (shared or exclusive) and reads the header.
    static Result<DbfTable> open(const std::string &path, bool exclusive);
    // The same over a file already opened and locked.
    static Result<DbfTable> adopt(File file, bool exclusive);

    const std::string &path() const { return file_.path(); }
    File &file() { return file_; }
    const DbfHeader &header() const { return header_; }
    bool exclusive() const { return exclusive_; }
    std::uint32_t recordCount() const { return header_.recordCount; }

    // Re-reads the record count from the header and checks it against the file's size.
    Status refreshCount();

    // In exclusive use a record read lately comes from a copy (see RecentRecords.h).
    Status readRecord(std::uint32_t record, std::string &image) const;
    // Records first..first + count - 1 as they lie in the file, in one read (`out` holds
    // count * record length bytes). Checks nothing inside them.
    Status readRecordRun(std::uint32_t first, std::uint32_t count,
                         std::span<std::uint8_t> out) const;
    Result<bool> readDeletedFlag(std::uint32_t record) const;
    // Hands records first..last (images) to `visit` in file order, reading in large chunks.
    Status
    scan(std::uint32_t first, std::uint32_t last,
         const std::function<void(std::uint32_t record, std::string_view image)> &visit) const;
    // Rewrites an existing record.
    Status writeRecord(std::uint32_t record, std::string_view image, bool sync);
    Status writeDeletedFlag(std::uint32_t record, bool deleted, bool sync);
    // Appends after the last record: writes it, makes it durable, then counts it in the header.
    // The caller holds the header lock and has refreshed the count under it.
    Result<std::uint32_t> appendRecord(std::string_view image, bool sync);
    // Sets or clears the "has a structural index" flag.
    Status setIndexFlag(bool hasIndex);
    // Whether bytes lie past the last counted record (and its end-of-file byte): what an append
    // that died before counting its record leaves.
    Result<bool> hasUncountedTail();
    // Cuts them off, leaving the end-of-file byte. The caller makes sure no append is under way.
    Status cutUncountedTail();
    // Keeps the first `count` records, sets the count and the end-of-file byte (pack).
    Status truncateTo(std::uint32_t count);

    Result<RangeLock> lockHeader();
    Result<RangeLock> lockRecord(std::uint32_t record);

    Status sync() { return file_.sync(); }

    // Changes whenever this table's records may have changed through this object (a write, an
    // append, a cut) and differs between objects: what copies of record bytes are checked
    // against.
    std::uint64_t changeStamp() const { return changeStamp_; }

private:
    DbfTable(File file, DbfHeader header, bool exclusive)
        : file_(std::move(file)), header_(std::move(header)), exclusive_(exclusive)
    {
        noteChange();
    }
    void noteChange();
    std::uint64_t recordOffset(std::uint32_t record) const
    {
        return header_.headerLength + std::uint64_t(record - 1) * header_.recordLength;
    }
    Status writeCount(std::uint32_t count);
    Status checkRecordNumber(std::uint32_t record) const;

    File file_;
    DbfHeader header_;
    bool exclusive_ = false;
    std::uint64_t changeStamp_ = 0;
    mutable RecentRecords recent_;
};

// Today's date as (year, month, day), for the header's last-update bytes.
void todayDate(int &year, int &month, int &day);

} // namespace xbase
