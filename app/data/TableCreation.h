#pragma once
// The creators of the seven tables: each starts a new table with the engine under its temporary
// alias, adds the fields in layout order, writes the table and closes its work area again.
// Each returns true when the table was written and closed, false when the engine refused to start
// or to write it (the engine's last error then says why).

#include "app/data/TableLayouts.h"

namespace tellwave::data
{

bool CreateTable(const TableLayout &layout, const char *fileName);

bool CreateUsersTable(const char *fileName);
bool CreateServicesTable(const char *fileName);
bool CreateModemsTable(const char *fileName);
bool CreateGroupsTable();
bool CreateQuickMsgTable();
bool CreateMsgLogTable();
bool CreateSchedMsgTable();

} // namespace tellwave::data
