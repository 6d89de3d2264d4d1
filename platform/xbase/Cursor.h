#pragma once
// A position in a table, visiting its records in record order or in the order of one tag, with
// the records marked deleted hidden or shown and an optional filter expression.
//
// Positions follow the xBase rules:
//   - On a record: bof() and eof() false, recordNumber() its number, record() its contents.
//   - At the end (past the last visible record, after a failed seek, or an empty table): eof()
//     true, recordNumber() is recordCount() + 1, record() a blank record.
//   - bof() is set by moving back past the first visible record; the cursor then stands on the
//     first visible record (or at the end when there is none).
//   - An empty view (no visible record) has bof() and eof() both true after goTop().
// A cursor in tag order keeps its place by (key, record number), so records and keys that other
// openers add or change do not lose it.
//
// skip(n) moves n visible records through the index leaves without a search per step, and
// bookmark() / goToBookmark() save and restore a position with one index descent. count() gives
// the number of visible records in one sequential pass over the table file. In exclusive use a
// long forward walk in tag order reads the records ahead of it in a few large reads (see
// RecordReadAhead.h) and shows every change made to the table meanwhile.
//
// Field access by name is case-insensitive. Writes go straight to the table (locked, indexed and
// on disk when the call returns); the cursor then stands on the written record.

#include "platform/xbase/Record.h"
#include "platform/xbase/Status.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace xbase
{

class Table;

// A saved position: the record and, in tag order, its key as the tag held it.
struct Bookmark {
    std::uint32_t recordNumber = 0; // 0: the end
    int order = 0;
    std::string key;
};

class Cursor
{
public:
    // The table must outlive the cursor. Starts in record order, deleted records shown, no
    // filter, at the top.
    explicit Cursor(Table &table);
    ~Cursor();
    Cursor(Cursor &&) noexcept;
    Cursor &operator=(Cursor &&) noexcept;

    Table &table() const;

    // --- order ---
    // 0: record order; 1..tagCount(): that tag. A number the table has no tag for leaves the
    // order unchanged. Returns the order in force before. The cursor stays on its record.
    int setOrder(int tagNumber);
    // By tag name (first ten characters, any case). A name that names no tag, or "", gives record
    // order; returns whether a tag was found.
    bool setOrder(std::string_view tagName);
    int order() const;

    // --- what is visible ---
    void setHideDeleted(bool hide);
    bool hideDeleted() const;
    // Only records for which `expression` is true are visible; "" shows all again. A bad
    // expression is refused with a Status naming it and the place; the filter stays as it was.
    // The cursor moves to the top of the new view.
    Status setFilter(std::string_view expression);
    const std::string &filter() const;

    // --- moving ---
    Status goTop();
    Status goBottom();
    // To record `recordNumber` whatever the order (hidden or not, as xBase GO does);
    // out of range puts the cursor at the end.
    Status goTo(std::uint32_t recordNumber);
    // Moves n visible records (negative: back). Returns how many it moved; hitting either end
    // sets bof() or eof().
    Result<std::int64_t> skip(std::int64_t n = 1);
    bool bof() const;
    bool eof() const;
    std::uint32_t recordNumber() const;

    Bookmark bookmark() const;
    Status goToBookmark(const Bookmark &bookmark);
    // Number of visible records in the current view (one pass over the table; the position is
    // kept).
    Result<std::uint64_t> count();

    // --- seeking (tag order only) ---
    // Finds the first visible record whose key starts with `key` (a key longer than the tag's
    // keys is compared over the key length). Found: the cursor stands on it and the result is
    // true. Not found: the cursor is at the end and the result is false. In record order the
    // seek fails with a Status.
    Result<bool> seek(std::string_view key);
    // seek with xBase's SET NEAR: when no visible key starts with `key`, the cursor stands on
    // the first visible record whose key is greater (at the end when there is none) and the
    // result is false. Lets a caller walk one range of a tag without visiting what lies before.
    Result<bool> seekNear(std::string_view key);
    // Whether the last seek found its key.
    bool found() const;

    // --- the current record ---
    const Record &record() const;
    bool isDeleted() const;
    // By field name, memo fields included (their text from the memo file).
    Result<std::string> text(std::string_view field) const;
    Result<double> number(std::string_view field) const;

    // Each writes the current record at once.
    Status setText(std::string_view field, std::string_view value);
    Status setNumber(std::string_view field, double value);
    // Writes a whole record (fields and memos) over the current one.
    Status write(const Record &record);
    // Appends a blank record, or `record`, and stands on it.
    Status appendBlank();
    Status append(const Record &record);
    Status deleteRecord();
    Status recall();

    // Re-reads the table (record count, index state) and the current record.
    Status refresh();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace xbase
