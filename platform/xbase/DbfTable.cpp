/*
 * Reads and writes the records of one open table file, with the decoded header kept in memory as
 * the guide to where each record lies. Opening checks the header against the file size, and later
 * calls check record numbers against the count in memory. An exclusive opener skips the byte locks
 * and count refreshes and may reuse recently read images; a shared one must lock and refresh
 * around its changes. Each change to records takes a new stamp before it touches the file, which
 * makes the kept images stale. Appending writes the record first and the count after it.
 */
#include "platform/xbase/DbfTable.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <ctime>

namespace xbase
{

// Called before the write, not after, so that a write that fails halfway also leaves no older
// image looking current.
void DbfTable::noteChange()
{
    // One sequence for every table, so that a table object replaced by another (pack) never
    // repeats a stamp.
    static std::atomic<std::uint64_t> lastStamp{0};
    changeStamp_ = ++lastStamp;
}

// tm counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2. The date is
// local time, not UTC.
void todayDate(int &year, int &month, int &day)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    day = local.tm_mday;
}

// Only the header and the end-of-file byte are written, so `header` must have a record count of 0;
// otherwise open() would find the file too short for its records.
Status DbfTable::create(const std::string &path, const DbfHeader &header)
{
    auto file = File::create(path);
    if (!file)
        return file.status();
    int y, m, d;
    todayDate(y, m, d);
    std::vector<std::uint8_t> bytes = encodeDbfHeader(header, y, m, d);
    bytes.push_back(dbf::kEndOfFile);
    if (Status s = file->writeAt(0, bytes); !s)
        return s;
    return file->sync();
}

Result<DbfTable> DbfTable::open(const std::string &path, bool exclusive)
{
    auto file = File::openLocked(path, openModeLock(exclusive));
    if (!file)
        return file.status();
    return adopt(std::move(*file), exclusive);
}

// Takes over a file that is already open. `exclusive` must match the lock really held on it: later
// calls skip locking and re-reading on its word alone, and it is not checked here.
Result<DbfTable> DbfTable::adopt(File opened, bool exclusive)
{
    File *file = &opened;
    // A copy, so the messages do not depend on `opened`, which is moved from at the end.
    const std::string path = opened.path();
    auto size = file->size();
    if (!size)
        return size.status();
    std::array<std::uint8_t, dbf::kPrologueSize> prologue{};
    if (*size < prologue.size())
        return Status::error(path + ": damaged table: " + std::to_string(*size) +
                             " bytes, shorter than a table header");
    if (Status s = file->readAt(0, prologue); !s)
        return s;
    // The header is read in two steps because its length is only known from the prologue. The
    // bounds here keep a damaged length from asking for more bytes than the file has.
    const std::uint16_t headerLength = dbfHeaderLength(prologue);
    if (headerLength < dbf::kPrologueSize + 1 || headerLength > *size)
        return Status::error(path + ": damaged table: header length " +
                             std::to_string(headerLength) + " for a file of " +
                             std::to_string(*size) + " bytes");
    std::vector<std::uint8_t> bytes(headerLength);
    if (Status s = file->readAt(0, bytes); !s)
        return s;
    auto header = decodeDbfHeader(bytes, *size, path);
    if (!header)
        return header.status();
    return DbfTable(std::move(opened), std::move(*header), exclusive);
}

// Picks up records appended by other openers. Only the count is re-read; field layout and flags
// stay as they were at opening. On failure the old count stays in force.
Status DbfTable::refreshCount()
{
    if (exclusive_)
        return Status::ok(); // nobody else can change it
    std::array<std::uint8_t, 4> bytes{};
    if (Status s = file_.readAt(dbf::kRecordCountOffset, bytes); !s)
        return s;
    const std::uint32_t count = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                                std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24;
    // The size is asked for only when the count has moved, so the usual call costs one four-byte
    // read.
    if (count != header_.recordCount) {
        auto size = file_.size();
        if (!size)
            return size.status();
        const std::uint64_t needed =
            header_.headerLength + std::uint64_t(count) * header_.recordLength;
        if (needed > *size)
            return Status::error(path() + ": damaged table: " + std::to_string(count) +
                                 " records need " + std::to_string(needed) +
                                 " bytes, the file has " + std::to_string(*size));
        header_.recordCount = count;
    }
    return Status::ok();
}

Status DbfTable::checkRecordNumber(std::uint32_t record) const
{
    if (record == 0 || record > header_.recordCount)
        return Status::error(path() + ": no record " + std::to_string(record) + " (the table has " +
                                 std::to_string(header_.recordCount) + ")",
                             StatusKind::NotFound);
    return Status::ok();
}

// `image` receives the whole record, deletion flag first. After a failure its contents are not to
// be used, as it may already have been resized or filled.
Status DbfTable::readRecord(std::uint32_t record, std::string &image) const
{
    if (Status s = checkRecordNumber(record); !s)
        return s;
    // Kept images serve exclusive use only: another opener's write would not change this object's
    // stamp, so a shared reader could be given old bytes.
    if (exclusive_ && recent_.find(record, changeStamp_, image))
        return Status::ok();
    image.resize(header_.recordLength);
    if (Status s = file_.readAt(
            recordOffset(record),
            std::span<std::uint8_t>(reinterpret_cast<std::uint8_t *>(image.data()), image.size()));
        !s)
        return s;
    if (image[0] != ' ' && image[0] != '*')
        return Status::error(path() + ": damaged table: record " + std::to_string(record) +
                             " has deletion flag byte " + std::to_string(std::uint8_t(image[0])));
    // Kept only after the flag check, so an image found later needs no second check.
    if (exclusive_)
        recent_.keep(record, changeStamp_, image);
    return Status::ok();
}

Status DbfTable::readRecordRun(std::uint32_t first, std::uint32_t count,
                               std::span<std::uint8_t> out) const
{
    // Written as a subtraction because first + count could wrap in 32 bits. With 10 records and a
    // count of 4, `first` may be at most 7.
    if (first == 0 || count == 0 || count > header_.recordCount ||
        first > header_.recordCount - count + 1)
        return Status::error(path() + ": records " + std::to_string(first) + " to " +
                             std::to_string(std::uint64_t(first) + count - 1) +
                             " are not all in the table");
    // The buffer must fit the run exactly. The bytes are handed over raw, without the deletion
    // flag check that readRecord() makes.
    if (out.size() != std::size_t(count) * header_.recordLength)
        return Status::error(path() + ": a buffer of " + std::to_string(out.size()) +
                             " bytes for " + std::to_string(count) + " records");
    return file_.readAt(recordOffset(first), out);
}

// Visits records in number order, deleted ones included, without checking their flag bytes. A
// `last` below `first` visits nothing, so 1 to 0 on an empty table succeeds. Records visited
// before a failed read stay visited.
Status DbfTable::scan(std::uint32_t first, std::uint32_t last,
                      const std::function<void(std::uint32_t, std::string_view)> &visit) const
{
    if (first == 0 || last > header_.recordCount)
        return Status::error(path() + ": records " + std::to_string(first) + " to " +
                             std::to_string(last) + " are not all in the table");
    const std::size_t length = header_.recordLength;
    // Chunks of up to 256 KiB: records of 100 bytes are read 2621 at a time.
    const std::uint32_t perChunk =
        static_cast<std::uint32_t>(std::max<std::size_t>(1, (256u << 10) / length));
    std::vector<std::uint8_t> chunk;
    for (std::uint32_t r = first; r <= last;) {
        const std::uint32_t n = std::min<std::uint32_t>(perChunk, last - r + 1);
        chunk.resize(std::size_t(n) * length);
        if (Status s = file_.readAt(recordOffset(r), chunk); !s)
            return s;
        // The view points into `chunk`, which the next round overwrites, so `visit` must copy
        // whatever it wants to keep.
        for (std::uint32_t i = 0; i < n; ++i)
            visit(r + i, std::string_view(reinterpret_cast<const char *>(chunk.data()) + i * length,
                                          length));
        r += n;
    }
    return Status::ok();
}

// Reads the one flag byte from the file each time and does not use the kept images.
Result<bool> DbfTable::readDeletedFlag(std::uint32_t record) const
{
    if (Status s = checkRecordNumber(record); !s)
        return s;
    std::array<std::uint8_t, 1> flag{};
    if (Status s = file_.readAt(recordOffset(record), flag); !s)
        return s;
    if (flag[0] != ' ' && flag[0] != '*')
        return Status::error(path() + ": damaged table: record " + std::to_string(record) +
                             " has deletion flag byte " + std::to_string(flag[0]));
    return flag[0] == '*';
}

// Replaces the whole image, flag byte included, and takes no lock itself; a shared caller needs
// lockRecord() first. With `sync` false the caller has to see to the sync.
Status DbfTable::writeRecord(std::uint32_t record, std::string_view image, bool sync)
{
    if (Status s = checkRecordNumber(record); !s)
        return s;
    if (image.size() != header_.recordLength)
        return Status::error(path() + ": record image of " + std::to_string(image.size()) +
                             " bytes, the table's records have " +
                             std::to_string(header_.recordLength));
    noteChange();
    if (Status s =
            file_.writeAt(recordOffset(record),
                          std::span<const std::uint8_t>(
                              reinterpret_cast<const std::uint8_t *>(image.data()), image.size()));
        !s)
        return s;
    return sync ? file_.sync() : Status::ok();
}

Status DbfTable::writeDeletedFlag(std::uint32_t record, bool deleted, bool sync)
{
    if (Status s = checkRecordNumber(record); !s)
        return s;
    // These are the two values the readers accept. Writing this single byte leaves the fields on
    // disk untouched.
    const std::array<std::uint8_t, 1> flag{static_cast<std::uint8_t>(deleted ? '*' : ' ')};
    noteChange();
    if (Status s = file_.writeAt(recordOffset(record), flag); !s)
        return s;
    return sync ? file_.sync() : Status::ok();
}

// Changes the file only; the caller sets header_.recordCount once its own steps have succeeded.
// Date and count go out in one write at bytes 1 to 7.
Status DbfTable::writeCount(std::uint32_t count)
{
    int y, m, d;
    todayDate(y, m, d);
    std::array<std::uint8_t, 7> bytes{};
    encodeDateAndCount(bytes.data(), header_, count, y, m, d);
    return file_.writeAt(1, bytes);
}

// The new number comes from the count in memory, with no lock or refresh here. Shared callers must
// hold lockHeader() and call refreshCount() first, or two of them could write to the same place.
Result<std::uint32_t> DbfTable::appendRecord(std::string_view image, bool sync)
{
    if (image.size() != header_.recordLength)
        return Status::error(path() + ": record image of " + std::to_string(image.size()) +
                             " bytes, the table's records have " +
                             std::to_string(header_.recordLength));
    // The highest record number is thus 0xFFFFFFFE, which leaves recordCount + 1, the number used
    // for the end position, within 32 bits.
    if (header_.recordCount == 0xFFFFFFFEu)
        return Status::error(path() + ": the table is full", StatusKind::Refused);
    const std::uint32_t record = header_.recordCount + 1;
    noteChange();
    std::string bytes(image);
    // Only an exclusive user may end the file with the end-of-file byte: in shared use another
    // appender would find it where its record goes.
    if (exclusive_)
        bytes.push_back(static_cast<char>(dbf::kEndOfFile));
    if (Status s =
            file_.writeAt(recordOffset(record),
                          std::span<const std::uint8_t>(
                              reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()));
        !s)
        return s;
    // The record's bytes reach the disk before the count that includes them.
    if (sync)
        if (Status s = file_.sync(); !s)
            return s;
    if (Status s = writeCount(record); !s)
        return s;
    if (sync)
        if (Status s = file_.sync(); !s)
            return s;
    // Raised only after every step has succeeded, so an append whose record write fails leaves the
    // count as it was and the next one uses the same place.
    header_.recordCount = record;
    return record;
}

Status DbfTable::setIndexFlag(bool hasIndex)
{
    // Only the index bit changes; the memo bit beside it must survive, as hasMemoFile() depends on
    // it for the VFP versions.
    const std::uint8_t flags = hasIndex ? header_.flags | dbf::kFlagStructuralIndex
                                        : header_.flags & ~dbf::kFlagStructuralIndex;
    if (flags == header_.flags)
        return Status::ok();
    const std::array<std::uint8_t, 1> byte{flags};
    if (Status s = file_.writeAt(dbf::kFlagsOffset, byte); !s)
        return s;
    header_.flags = flags;
    return file_.sync();
}

// Tells whether the file holds bytes after the last counted record, as an append that stopped
// before writing its count leaves behind. A single end-of-file byte is no tail.
Result<bool> DbfTable::hasUncountedTail()
{
    if (Status s = refreshCount(); !s)
        return s;
    auto size = file_.size();
    if (!size)
        return size.status();
    // The place where the next record would go. If that is 230, a file of 230 bytes has no tail,
    // one of 231 depends on its last byte, and one of 232 has a tail.
    const std::uint64_t end = recordOffset(header_.recordCount + 1);
    if (*size <= end)
        return false;
    if (*size > end + 1)
        return true;
    std::array<std::uint8_t, 1> last{};
    if (Status s = file_.readAt(end, last); !s)
        return s;
    return last[0] != dbf::kEndOfFile;
}

// Everything past the count in memory is lost, so that count must be current: call
// hasUncountedTail(), which refreshes it, under the same lock.
Status DbfTable::cutUncountedTail()
{
    const std::uint64_t end = recordOffset(header_.recordCount + 1);
    const std::array<std::uint8_t, 1> eof{dbf::kEndOfFile};
    noteChange();
    if (Status s = file_.truncate(end); !s)
        return s;
    if (Status s = file_.writeAt(end, eof); !s)
        return s;
    return file_.sync();
}

// Keeps records 1 to `count`. The caller must not pass more than the table holds, as the number is
// not checked here.
Status DbfTable::truncateTo(std::uint32_t count)
{
    const std::uint64_t end = header_.headerLength + std::uint64_t(count) * header_.recordLength;
    const std::array<std::uint8_t, 1> eof{dbf::kEndOfFile};
    noteChange();
    // The smaller count goes first. If a later step fails, the file is merely longer than its
    // count needs, which still opens; cutting first could leave a count the file cannot satisfy,
    // which decodeDbfHeader() refuses.
    if (Status s = writeCount(count); !s)
        return s;
    if (Status s = file_.writeAt(end, eof); !s)
        return s;
    if (Status s = file_.truncate(end + 1); !s)
        return s;
    header_.recordCount = count;
    return file_.sync();
}

// An exclusive open keeps every other opener out, so the byte locks would guard against nobody.
Result<RangeLock> DbfTable::lockHeader()
{
    if (exclusive_)
        return RangeLock();
    // One byte stands for the whole header, so every opener that changes the count meets at the
    // same lock.
    return RangeLock::take(file_, dbf::kHeaderLockOffset, 1, File::LockMode::Exclusive);
}

Result<RangeLock> DbfTable::lockRecord(std::uint32_t record)
{
    if (exclusive_)
        return RangeLock();
    // Another program may hold a record lock while its user edits the record: wait a while,
    // never for ever.
    auto lock = RangeLock::takeWithin(file_, dbf::recordLockOffset(record), 1,
                                      File::LockMode::Exclusive, std::chrono::seconds(5));
    // Only the in-use case is reworded to name the record; other failures pass through with their
    // own message.
    if (!lock && lock.status().kind() == StatusKind::InUse)
        return Status::error(path() + ": record " + std::to_string(record) +
                                 " is locked by another user",
                             StatusKind::InUse);
    return lock;
}

} // namespace xbase
