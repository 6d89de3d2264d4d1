/*
 * Keeps open tables in a vector of slots, where area number n lives at index n - 1 and a closed
 * area leaves a null slot for a later open to fill. Opening builds the table and its cursor first
 * and touches the shared state last, so a refused open changes nothing here. Calls that take a
 * number check it against the range and the null slots before they index. The held flag, set by
 * openHeld, is what makes close refuse an area that closeHeld will close.
 */
#include "platform/xbase/WorkAreas.h"

#include "platform/xbase/Field.h"

namespace xbase
{

// Members are destroyed in reverse order, so cursor must stay declared after table: it was built
// on a reference to that table.
struct WorkAreas::Area {
    std::string alias; // upper case
    std::unique_ptr<Table> table;
    std::unique_ptr<Cursor> cursor;
    std::uint64_t serial = 0;
    bool held = false;
};

WorkAreas::WorkAreas() = default;
WorkAreas::~WorkAreas()
{
    closeAll();
}

WorkAreas &WorkAreas::process()
{
    static WorkAreas areas;
    return areas;
}

Result<int> WorkAreas::open(const std::string &path, std::string_view alias, ShareMode mode)
{
    if (alias.find_first_not_of(' ') == std::string_view::npos)
        return Status::error(path + ": a work area needs an alias", StatusKind::Refused);
    auto table = Table::open(path, mode);
    if (!table)
        return table.status();
    auto area = std::make_unique<Area>();
    area->alias = asciiUpper(alias);
    area->table = std::move(*table);
    area->cursor = std::make_unique<Cursor>(*area->table);
    // Hiding can rule out the record the cursor stands on, so it goes to the top again under the
    // new setting.
    if (deletedHidden_) {
        area->cursor->setHideDeleted(true);
        (void)area->cursor->goTop();
    }
    // The lowest free slot is taken: with 1 to 3 open and 2 then closed, the next open is number 2
    // again. The vector grows when no slot is free.
    std::size_t slot = 0;
    while (slot < areas_.size() && areas_[slot])
        ++slot;
    if (slot == areas_.size())
        areas_.push_back(nullptr);
    area->serial = ++lastSerial_;
    areas_[slot] = std::move(area);
    current_ = static_cast<int>(slot) + 1;
    return current_;
}

Result<int> WorkAreas::openHeld(const std::string &path, std::string_view alias, ShareMode mode)
{
    const int previous = current_;
    auto opened = open(path, alias, mode);
    if (opened) {
        areas_[*opened - 1]->held = true;
        // open has just made the new area current. A failed open leaves current_ alone, so there
        // is nothing to put back then.
        current_ = previous;
    }
    return opened;
}

Status WorkAreas::close(int area)
{
    // A number that is not open passes this test and gets its NotFound error from closeHeld.
    if (table(area) != nullptr && areas_[area - 1]->held)
        return Status::error("work area " + std::to_string(area) + " (" + areas_[area - 1]->alias +
                                 ") belongs to a data set and is closed only by it",
                             StatusKind::Refused);
    return closeHeld(area);
}

Status WorkAreas::closeHeld(int area)
{
    if (area < 1 || area > static_cast<int>(areas_.size()) || !areas_[area - 1])
        return Status::error("work area " + std::to_string(area) + " is not open",
                             StatusKind::NotFound);
    areas_[area - 1].reset(); // the cursor goes before its table
    if (current_ == area)
        current_ = 0;
    return Status::ok();
}

void WorkAreas::closeAll()
{
    for (auto &area : areas_)
        area.reset();
    // Numbers start at 1 again after this, but lastSerial_ runs on, so a serial kept from before
    // matches no later opening.
    areas_.clear();
    current_ = 0;
}

int WorkAreas::find(std::string_view alias) const
{
    const std::string wanted = asciiUpper(alias);
    for (std::size_t i = 0; i < areas_.size(); ++i)
        if (areas_[i] && areas_[i]->alias == wanted)
            return static_cast<int>(i) + 1;
    return 0;
}

Result<int> WorkAreas::select(int area)
{
    if (!table(area))
        return Status::error("work area " + std::to_string(area) + " is not open",
                             StatusKind::NotFound);
    const int previous = current_;
    current_ = area;
    return previous;
}

int WorkAreas::current() const
{
    return current_;
}

void WorkAreas::reselect(int area)
{
    current_ = table(area) != nullptr ? area : 0;
}

std::uint64_t WorkAreas::serial(int area) const
{
    return table(area) != nullptr ? areas_[area - 1]->serial : 0;
}

Table *WorkAreas::table(int area) const
{
    if (area < 1 || area > static_cast<int>(areas_.size()) || !areas_[area - 1])
        return nullptr;
    return areas_[area - 1]->table.get();
}

Cursor *WorkAreas::cursor(int area) const
{
    if (area < 1 || area > static_cast<int>(areas_.size()) || !areas_[area - 1])
        return nullptr;
    return areas_[area - 1]->cursor.get();
}

std::string WorkAreas::alias(int area) const
{
    if (area < 1 || area > static_cast<int>(areas_.size()) || !areas_[area - 1])
        return {};
    return areas_[area - 1]->alias;
}

void WorkAreas::setDeletedHidden(bool hidden)
{
    deletedHidden_ = hidden;
    for (auto &area : areas_)
        if (area)
            area->cursor->setHideDeleted(hidden);
}

bool WorkAreas::deletedHidden() const
{
    return deletedHidden_;
}

} // namespace xbase
