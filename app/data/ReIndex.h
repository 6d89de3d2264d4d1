#pragma once
// The Re-Index command: rebuilds every tag of six tables and removes their deleted records for
// good. Each table needs exclusive use, so its own data set is closed meanwhile; any other open
// of it (another window, another copy, another program) makes the command stop there.

#include "app/data/DatabaseHost.h"
#include "app/data/TableLayouts.h"

#include <QString>

namespace tellwave::data
{

// Closes the main window's data set on `table`, opens the table exclusively under "AL1",
// re-indexes and packs it and closes the work area; when the exclusive open, the re-index or the
// pack fails it shows why. Either way the data set is opened again, shared. True when the table was
// processed (and its data set is open again).
bool ReIndexTable(TableId table, DatabaseHost &host);

// The tables in their fixed order, stopping at the first one that could not be processed.
void ReIndexAll(DatabaseHost &host);

// "Could not open BUSERS file in EXCLUSIVE mode to RE-INDEX. ..." for base name `upperName`.
QString ReIndexFailureText(const QString &upperName);

// "Could not RE-INDEX BUSERS: " and the engine's reason, when rebuilding the tags or removing
// the deleted records of an exclusively opened table fails.
QString ReIndexStepFailureText(const QString &upperName, const QString &reason);

} // namespace tellwave::data
