/*
 * Turns a row number into a cursor position by jumping to the closest known place and stepping
 * from there. goToRow() needs the row count first, then picks the top, the bottom or a kept
 * bookmark, and walkTo() covers the rest while leaving new bookmarks behind. Count and bookmarks
 * describe the same state of the view, so invalidate() drops both together. When the view turns
 * out to have moved, goToRow() starts once more from a fresh count.
 */
#include "platform/xbase/RowIndex.h"

#include "platform/xbase/Table.h"

namespace xbase
{

namespace
{

// Row numbers are unsigned: a plain b - a would wrap to a huge value whenever a is the larger.
std::uint64_t distance(std::uint64_t a, std::uint64_t b)
{
    return a > b ? a - b : b - a;
}

} // namespace

// A stride of 0 becomes 1, as walkTo() divides by it.
RowIndex::RowIndex(Cursor &cursor, std::uint32_t stride)
    : cursor_(cursor), stride_(stride ? stride : 1)
{
}

void RowIndex::invalidate()
{
    count_.reset();
    anchors_.clear();
}

Result<std::uint64_t> RowIndex::rowCount()
{
    if (!count_) {
        auto n = cursor_.count();
        if (!n)
            return n.status();
        count_ = *n;
    }
    return *count_;
}

// Moves the cursor, standing on row `from`, to row `to`, keeping a bookmark at every multiple
// of the stride it passes.
Status RowIndex::walkTo(std::uint64_t from, std::uint64_t to)
{
    // Stops at each multiple of the stride: with 256, going from 300 to 1000 stops at 512, 768 and
    // 1000, and going from 300 to 0 stops at 256 and 0.
    while (from != to) {
        std::uint64_t next;
        if (to > from) {
            next = (from / stride_ + 1) * stride_;
            next = next > to ? to : next;
        } else {
            next = from % stride_ ? from / stride_ * stride_ : from - stride_;
            next = next < to ? to : next;
        }
        const std::int64_t step = std::int64_t(next) - std::int64_t(from);
        auto moved = cursor_.skip(step);
        if (!moved)
            return moved.status();
        // A short move, or landing at the end, means the view has fewer rows than were counted.
        if (*moved != (step > 0 ? step : -step) || cursor_.eof())
            return Status::error(cursor_.table().path() +
                                 ": the table changed while its rows were counted");
        from = next;
        if (from % stride_ == 0)
            anchors_[from] = cursor_.bookmark();
    }
    return Status::ok();
}

Result<bool> RowIndex::goToRow(std::uint64_t row)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto count = rowCount();
        if (!count)
            return count.status();
        // An empty view always ends here, so *count - 1 below cannot wrap.
        if (row >= *count) {
            if (Status s = cursor_.goToBookmark(Bookmark{}); !s)
                return s;
            return false;
        }
        // The nearest known place: the top, the bottom, or a kept bookmark on either side.
        std::uint64_t from = 0;
        const Bookmark *mark = nullptr;
        if (distance(*count - 1, row) < row)
            from = *count - 1;
        auto above = anchors_.upper_bound(row);
        if (above != anchors_.end() && distance(above->first, row) < distance(from, row))
            from = above->first, mark = &above->second;
        // upper_bound() gives the first bookmark past the row, so the one before it may be the row
        // itself, at distance 0.
        if (above != anchors_.begin()) {
            auto below = std::prev(above);
            if (distance(below->first, row) < distance(from, row))
                from = below->first, mark = &below->second;
        }
        Status placed = mark        ? cursor_.goToBookmark(*mark)
                        : from == 0 ? cursor_.goTop()
                                    : cursor_.goBottom();
        if (!placed)
            return placed;
        if (mark && (cursor_.eof() || cursor_.recordNumber() != mark->recordNumber)) {
            invalidate(); // the bookmark's record moved: rows are stale
            continue;
        }
        if (Status s = walkTo(from, row); !s) {
            invalidate();
            if (attempt == 0)
                continue;
            return s;
        }
        return true;
    }
    return Status::error(cursor_.table().path() + ": the table keeps changing");
}

} // namespace xbase
