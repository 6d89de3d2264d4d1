#pragma once
// Work areas: numbered slots, each holding one open table and its cursor under an alias, with one
// of them current, and the deleted-records setting shared by all of them. The SX_* calls work on
// WorkAreas::process(), the one environment of the program; tests may make their own.
//
// Numbers start at 1 and are reused after a close. Aliases match regardless of case; two open
// areas may share an alias (two windows' data sets on one table), and a look-up by alias then
// gives the lowest-numbered one.

#include "platform/xbase/Cursor.h"
#include "platform/xbase/Status.h"
#include "platform/xbase/Table.h"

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
    // Closes work area `area` (its table and cursor). Closing the current one leaves none current.
    Status close(int area);
    void closeAll();

    // 0 when no open area has that alias.
    int find(std::string_view alias) const;
    // Makes `area` current; returns the previously current area (0 for none). An area that is not
    // open is refused and nothing changes.
    Result<int> select(int area);
    int current() const;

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
};

} // namespace xbase
