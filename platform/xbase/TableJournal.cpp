/*
 * Writes a journal file of checksummed entries and reads them back up to the first one that is not
 * whole, and routes index page writes through it. TableJournal counts as active while its file is
 * open, and end_ is the offset the next entry goes to. JournalPageStore begins the journal on a
 * commit's first write, keeps rewritten pages in memory and sends pages past the old end straight
 * to the index file. Its apply step notes the held pages in the journal, writes them to the index
 * and then has finish() remove the journal. read() and resume() serve the other direction, after a
 * crash.
 */
#include "platform/xbase/TableJournal.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace xbase
{

namespace
{

constexpr char kHeader = 'H';
constexpr char kRecord = 'R';
constexpr char kPages = 'P';
constexpr std::size_t kPageSize = sizeof(TableJournal::Page);

// Keeps only the low `bytes` bytes of the value, lowest first, so 16 in four bytes becomes 10 00
// 00 00 in hex. getLe() is the inverse.
void putLe(std::string &out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

std::uint64_t getLe(const std::uint8_t *p, int bytes)
{
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

// FNV-1a over 8-byte words: enough to tell a whole entry from one a crash cut short, and cheap
// on the page entries of big commits.
std::uint64_t checksum(const char *data, std::size_t length)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        hash = (hash ^ word) * 0x100000001b3ull;
    }
    // The tail that fills no whole word is mixed in byte by byte: a 21-byte entry takes two words
    // and then five single bytes.
    for (; i < length; ++i)
        hash = (hash ^ static_cast<std::uint8_t>(data[i])) * 0x100000001b3ull;
    return hash;
}

std::span<const std::uint8_t> bytesOf(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t *>(text.data()), text.size()};
}

} // namespace

bool TableJournal::present() const
{
    struct stat info {
    };
    return ::stat(path_.c_str(), &info) == 0;
}

// An entry's first five bytes, left for append() to fill with its type and length.
static std::string newEntry(std::size_t payloadSize)
{
    std::string entry(5, '\0');
    entry.reserve(5 + payloadSize + 8);
    return entry;
}

// Completes an entry from newEntry() and writes it at end_. The layout is one type byte, four
// length bytes, the payload and an eight-byte checksum, so an entry takes 13 bytes more than its
// payload. The header's 16-byte payload, for example, makes a 29-byte entry.
Status TableJournal::append(char type, std::string entry, bool sync)
{
    entry[0] = type;
    const std::size_t length = entry.size() - 5;
    for (int i = 0; i < 4; ++i)
        entry[1 + i] = static_cast<char>(length >> (8 * i));
    // The checksum covers type and length as well as payload, so it can only be taken once those
    // five bytes are filled in.
    putLe(entry, checksum(entry.data(), entry.size()), 8);
    if (Status s = file_.writeAt(end_, bytesOf(entry)); !s)
        return s;
    // Moves only after a successful write, so the next entry overwrites whatever a failed one
    // left.
    end_ += entry.size();
    return sync ? file_.sync() : Status::ok();
}

Status TableJournal::begin(std::uint64_t indexLength, std::uint32_t counter,
                           std::uint32_t recordCount, bool sync)
{
    // A journal already under way keeps its header. When a table has begun it with a real record
    // count, the later call from JournalPageStore::write() with kNoCount changes nothing.
    if (active())
        return Status::ok();
    auto file = File::create(path_, true);
    if (!file)
        return file.status();
    file_ = std::move(*file);
    end_ = 0;
    // read() takes these fields back by position: index length at 0, record count at 8, change
    // counter at 12.
    std::string payload = newEntry(16);
    putLe(payload, indexLength, 8);
    putLe(payload, recordCount, 4);
    putLe(payload, counter, 4);
    return append(kHeader, std::move(payload), sync);
}

Status TableJournal::noteRecord(std::uint32_t record, std::string_view oldImage, bool sync)
{
    if (!active())
        return Status::error(path_ + ": no change under way");
    std::string payload = newEntry(4 + oldImage.size());
    // The image's size is not stored separately; read() takes it as the payload length less these
    // four bytes.
    putLe(payload, record, 4);
    payload.append(oldImage);
    return append(kRecord, std::move(payload), sync);
}

Status TableJournal::notePages(const std::map<std::uint64_t, Page> &pages,
                               std::uint64_t indexLength, bool sync)
{
    if (!active())
        return Status::error(path_ + ": no change under way");
    std::string payload = newEntry(12 + pages.size() * (8 + kPageSize));
    putLe(payload, indexLength, 8);
    putLe(payload, pages.size(), 4);
    for (const auto &[offset, page] : pages) {
        putLe(payload, offset, 8);
        payload.append(reinterpret_cast<const char *>(page.data()), page.size());
    }
    return append(kPages, std::move(payload), sync);
}

Status TableJournal::finish()
{
    if (!active())
        return Status::ok();
    file_.close();
    // A failed remove still counts as success when the file turns out to be gone.
    if (std::remove(path_.c_str()) != 0 && present())
        return Status::error(path_ + ": cannot remove the finished journal");
    return Status::ok();
}

// Collects entries until one is cut short, fails its checksum or does not fit its type. That ends
// the reading without an error, and validLength stays at the end of the last accepted entry, or 0
// when there was none.
Result<TableJournal::Contents> TableJournal::read() const
{
    auto file = File::open(path_, File::OpenMode::ReadOnly);
    if (!file)
        return present() ? Result<Contents>(file.status()) : Contents{}; // another mended it
    auto size = file->size();
    if (!size)
        return size.status();
    std::vector<std::uint8_t> bytes(*size);
    if (Status s = file->readAt(0, bytes); !s)
        return s;
    Contents out;
    std::size_t at = 0;
    bool first = true;
    // 13 bytes is the smallest possible entry, one with an empty payload.
    while (at + 13 <= bytes.size()) {
        const char type = static_cast<char>(bytes[at]);
        const std::size_t length = getLe(&bytes[at + 1], 4);
        if (at + 13 + length > bytes.size())
            break;
        const char *entry = reinterpret_cast<const char *>(&bytes[at]);
        if (checksum(entry, 5 + length) != getLe(&bytes[at + 5 + length], 8))
            break;
        const std::uint8_t *p = &bytes[at + 5];
        // A header must be the first entry and may not appear again; either breach ends the
        // reading.
        if (first != (type == kHeader))
            break;
        if (type == kHeader && length == 16) {
            out.indexLengthBefore = getLe(p, 8);
            out.recordCountBefore = static_cast<std::uint32_t>(getLe(p + 8, 4));
            out.counterBefore = static_cast<std::uint32_t>(getLe(p + 12, 4));
        } else if (type == kRecord && length >= 4) {
            NotedRecord noted;
            noted.record = static_cast<std::uint32_t>(getLe(p, 4));
            noted.oldImage = std::string(reinterpret_cast<const char *>(p + 4), length - 4);
            out.records.push_back(std::move(noted));
        } else if (type == kPages && length >= 12) {
            PageSet set;
            set.indexLength = getLe(p, 8);
            const std::size_t count = getLe(p + 8, 4);
            // The count must account for the payload exactly before it is used to step through the
            // pages, which keeps every item inside the entry.
            if (length != 12 + count * (8 + kPageSize))
                break;
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint8_t *item = p + 12 + i * (8 + kPageSize);
                Page page{};
                std::copy(item + 8, item + 8 + kPageSize, page.begin());
                set.pages.emplace_back(getLe(item, 8), page);
            }
            out.pageSets.push_back(std::move(set));
        } else {
            break;
        }
        first = false;
        at += 13 + length;
        out.validLength = at;
    }
    return out;
}

Status TableJournal::resume(std::uint64_t validLength)
{
    auto file = File::open(path_);
    if (!file)
        return file.status();
    file_ = std::move(*file);
    end_ = validLength;
    // Cuts off a half-written tail, so that new entries directly follow the whole ones and a later
    // read() reaches them.
    return file_.truncate(validLength);
}

Result<std::uint32_t> changeCounterOf(const File &indexFile)
{
    auto size = indexFile.size();
    if (!size)
        return size.status();
    if (*size < 12)
        return std::uint32_t(0);
    // The counter is at bytes 8 to 11 of the index, high byte first, unlike the journal's own
    // numbers.
    std::array<std::uint8_t, 4> bytes{};
    if (Status s = indexFile.readAt(8, bytes); !s)
        return s;
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
           std::uint32_t(bytes[2]) << 8 | bytes[3];
}

std::uint32_t changeCounterOf(const TableJournal::PageSet &set, std::uint32_t otherwise)
{
    for (const auto &[offset, page] : set.pages)
        if (offset == 0)
            return std::uint32_t(page[8]) << 24 | std::uint32_t(page[9]) << 16 |
                   std::uint32_t(page[10]) << 8 | page[11];
    return otherwise;
}

// --- JournalPageStore ----------------------------------------------------------------------------

Status JournalPageStore::read(std::uint64_t offset, std::span<std::uint8_t> out)
{
    if (Status s = file_.readAt(offset, out); !s)
        return s;
    // Pages held for the commit read as they will be written.
    for (auto it = held_.lower_bound(offset - offset % kPageSize);
         it != held_.end() && it->first < offset + out.size(); ++it) {
        const std::uint64_t from = std::max(offset, it->first);
        const std::uint64_t to =
            std::min<std::uint64_t>(offset + out.size(), it->first + kPageSize);
        std::copy(it->second.begin() + (from - it->first), it->second.begin() + (to - it->first),
                  out.begin() + (from - offset));
    }
    return Status::ok();
}

Status JournalPageStore::write(std::uint64_t offset, std::span<const std::uint8_t> data)
{
    // An empty lengthBefore_ marks the first write of a commit. The length must be taken now,
    // before new pages extend the file, since it decides below which pages are held.
    if (!lengthBefore_) {
        auto size = file_.size();
        if (!size)
            return size.status();
        lengthBefore_ = *size;
        auto counter = changeCounterOf(file_);
        if (!counter)
            return counter.status();
        if (Status s = journal_.begin(*size, *counter, TableJournal::kNoCount, false); !s)
            return s;
    }
    if (offset % kPageSize || data.size() % kPageSize)
        return Status::error(file_.path() + ": index write of " + std::to_string(data.size()) +
                             " bytes at " + std::to_string(offset) + " is not in whole pages");
    for (std::size_t i = 0; i < data.size(); i += kPageSize) {
        const std::uint64_t at = offset + i;
        const auto page = data.subspan(i, kPageSize);
        // Only a page lying wholly within the old length is held; writing it again before the
        // commit replaces the held copy.
        if (at + kPageSize <= *lengthBefore_) {
            std::copy(page.begin(), page.end(), held_[at].begin());
        } else if (Status s = file_.writeAt(at, page); !s) {
            return s;
        }
    }
    return Status::ok();
}

Status JournalPageStore::truncate(std::uint64_t length)
{
    held_.erase(held_.lower_bound(length), held_.end());
    // Pages written beyond the cut later in the same commit then count as new and go straight to
    // the file.
    if (lengthBefore_ && *lengthBefore_ > length)
        lengthBefore_ = length;
    return file_.truncate(length);
}

Status JournalPageStore::sync()
{
    return apply(true);
}

Status JournalPageStore::apply()
{
    return apply(false);
}

// The order carries the crash protection: the journal entry comes before any page is overwritten,
// and the journal is removed only after the pages are written and, if asked, synced. An early
// return on failure leaves the journal in place.
Status JournalPageStore::apply(bool sync)
{
    if (!held_.empty()) {
        // Taken after the commit's new pages reached the file, so the noted length includes them
        // and replayIndexPages() does not cut them off.
        auto size = file_.size();
        if (!size)
            return size.status();
        if (Status s = journal_.notePages(held_, *size, sync); !s)
            return s;
        // The first page, with the change counter, goes last: another program that sees the
        // counter move finds every other page of the change in place.
        for (auto it = held_.rbegin(); it != held_.rend(); ++it)
            if (Status s = file_.writeAt(it->first, it->second); !s)
                return s;
        held_.clear();
    }
    if (sync)
        if (Status s = file_.sync(); !s)
            return s;
    lengthBefore_.reset();
    // Reached even when no page was held, so a journal begun just for new pages or noted records
    // is removed too.
    return journal_.finish();
}

// Clears memory only: the journal stays as it is, and pages already written past the old end stay
// in the file.
void JournalPageStore::drop()
{
    held_.clear();
    lengthBefore_.reset();
}

} // namespace xbase
