#pragma once
// Work areas: numbered slots, each holding one open table and its cursor under an alias, with one
// of them current, and the deleted-records setting shared by all of them. The SX_* calls work on
// WorkAreas::process(), the one environment of the program; tests may make their own.
//
// Numbers start at 1 and are reused after a close. Aliases match regardless of case; two open
// areas may share an alias (two windows' data sets on one table), and a look-up by alias then
// gives the lowest-numbered one.
//
// A data set holds its work area: opening it does not make it current, and only the data set
// closes it, so the direct calls cannot pull a table away from under a window. Each opening has
// a serial number of its own, so a holder can tell its area from a later one under that number.

#include "platform/xbase/Cursor.h"
#include "platform/xbase/Status.h"
#include "platform/xbase/Table.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace xbase
{

class WorkAreas
{
public:
    WorkAreas();
    ~WorkAreas();
    WorkAreas(const WorkAreas &) = delete;
    WorkAreas &operator=(const WorkAreas &) = delete;

    // The environment the SX_* calls use.
    static WorkAreas &process();

    // Opens the table at `path` under `alias` in a new work area, which becomes current, and
    // returns its number. The cursor starts in record order, at the top, with the deleted
    // setting applied.
    Result<int> open(const std::string &path, std::string_view alias, ShareMode mode);
    // Opens a work area that a data set holds: the current area stays as it was.
    Result<int> openHeld(const std::string &path, std::string_view alias, ShareMode mode);
    // Closes work area `area` (its table and cursor). Closing the current one leaves none current.
    // A held area is refused.
    Status close(int area);
    // Closes a held area (or any other).
    Status closeHeld(int area);
    void closeAll();

    // 0 when no open area has that alias.
    int find(std::string_view alias) const;
    // Makes `area` current; returns the previously current area (0 for none). An area that is not
    // open is refused and nothing changes.
    Result<int> select(int area);
    int current() const;
    // Makes `area` current again after a call that selected another; none when `area` is 0 or no
    // longer open.
    void reselect(int area);
    // The serial number of the opening in `area`, 0 when it is not open.
    std::uint64_t serial(int area) const;

    // nullptr when `area` is not open.
    Table *table(int area) const;
    Cursor *cursor(int area) const;
    std::string alias(int area) const;

    // Records marked deleted are hidden in every area, the open ones and those opened later.
    void setDeletedHidden(bool hidden);
    bool deletedHidden() const;

private:
    struct Area;
    std::vector<std::unique_ptr<Area>> areas_; // index = number - 1; null when free
    int current_ = 0;
    bool deletedHidden_ = false;
    std::uint64_t lastSerial_ = 0;
};

} // namespace xbase
