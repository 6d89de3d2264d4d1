#pragma once
// The records a long forward walk in tag order is about to read, fetched in a few large reads of
// the table file instead of one small read per record.
//
// A walk in key order reads records from all over the file, and one system call per record is
// most of its time. Given the record numbers of the next entries of the walk, fill() sorts them
// and reads the file in runs (needed records close together go in one read through a bounce
// buffer, the bytes between them dropped), keeping only the needed records, in walk order.
// take() then hands them out as the walk reaches them.
//
// The window is a copy of record bytes: it holds only while the table object's change stamp is
// the one it was filled under, so it suits exclusive use alone (another program's writes would
// not show in the stamp). Its memory is mapped for it and given back by clear(), so a walk's
// window never stays resident into later work.

#include "platform/xbase/DbfTable.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace xbase
{

class RecordReadAhead
{
public:
    // The most records a window holds, with everything it needs, in 3 MB.
    static std::size_t capacity(std::size_t recordLength);

    RecordReadAhead() = default;
    ~RecordReadAhead();
    RecordReadAhead(RecordReadAhead &&other) noexcept;
    RecordReadAhead &operator=(RecordReadAhead &&other) noexcept;
    RecordReadAhead(const RecordReadAhead &) = delete;
    RecordReadAhead &operator=(const RecordReadAhead &) = delete;

    // Room for the record numbers of a window of up to `records` (at most capacity()), in the
    // order the walk will ask for them; empty when the memory cannot be had. Drops the window.
    std::span<std::uint32_t> plan(const DbfTable &dbf, std::size_t records);
    // Reads the first `planned` records of the plan. Numbers outside the table are left out
    // (taking one fails, and the caller's own read reports it).
    Status fill(const DbfTable &dbf, std::size_t planned);

    // Whether a window is held and the table has not changed since it was filled.
    bool current(const DbfTable &dbf) const;
    // Whether a window is held that the table has changed under.
    bool stale(const DbfTable &dbf) const;
    // Record `record`'s image when the window holds it at or after the walk's place in it; the
    // records the walk passed without reading are passed over. False (and the window used up)
    // when it does not: the caller reads the record itself.
    bool take(std::uint32_t record, std::string &image);

    // Drops the window and gives its memory back.
    void clear();

private:
    std::uint8_t *memory_ = nullptr; // mapped: images, then the plan, then the sort's slots
    std::size_t mapped_ = 0;
    std::size_t recordLength_ = 0;
    std::size_t room_ = 0; // records the mapping is laid out for
    std::uint32_t *walk_ = nullptr;
    std::size_t count_ = 0; // records in the filled window
    std::size_t next_ = 0;  // the walk's place in it
    std::uint64_t stamp_ = 0;
    bool filled_ = false;
};

} // namespace xbase
