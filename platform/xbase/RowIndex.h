#pragma once
// Row numbers over a cursor's view (its order, filter and deleted setting), for a lazy grid
// model that asks for row n without walking from the top each time.
//
// The index keeps a bookmark every `stride` rows as it passes them, and reaches row n from the
// nearest of: a kept bookmark, the top, or the bottom. So the first visit to a far row walks
// there once (about a microsecond a row), and any later request moves at most stride rows.
// The compound index holds no row counts, so nothing cheaper exists for a first visit.
//
// Rows move whenever records are added, deleted, recalled or change key, by this program or by
// another one: call invalidate() after such a change (and after changing the cursor's order,
// filter or deleted setting).

#include "platform/xbase/Cursor.h"

#include <cstdint>
#include <map>
#include <optional>

namespace xbase
{

class RowIndex
{
public:
    explicit RowIndex(Cursor &cursor, std::uint32_t stride = 256);

    // Rows in the view, counted once until invalidate().
    Result<std::uint64_t> rowCount();
    // Puts the cursor on row `row` (0 = the top). False, with the cursor at the end, when the
    // view has no such row.
    Result<bool> goToRow(std::uint64_t row);
    void invalidate();

private:
    Status walkTo(std::uint64_t from, std::uint64_t to);

    Cursor &cursor_;
    std::uint32_t stride_;
    std::optional<std::uint64_t> count_;
    std::map<std::uint64_t, Bookmark> anchors_;
};

} // namespace xbase
