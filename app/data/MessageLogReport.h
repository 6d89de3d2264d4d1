#pragma once
// What the message log report lists: the log records of one user dated from a start date on, in
// the order of the BY_NAME tag (user name, then date text, then the order written).
//
// The records are those for which an xBase filter on USERNAME and DDATE is true, with the
// engine's own comparison rules (a name matches the names it starts, an empty one every name).
// The walk that applies the filter reaches the name's records through BY_NAME and jumps over
// each user's records dated before the start, so a report costs the records it lists, not the
// size of the log.

#include "platform/xbase/Status.h"

#include <QString>
#include <optional>
#include <vector>

namespace xbase
{
class Cursor;
}

namespace tellwave::data
{

// The text as an xBase string literal that no character of it can end: in double quotes, else
// in single quotes, else in square brackets; nullopt when the text holds ", ' and ].
std::optional<QString> XbaseStringLiteral(const QString &text);

// USERNAME = <name> .AND. DDATE >= <start>, both compared as text; ".F." when the name cannot
// be quoted, so such a name selects nothing instead of changing the filter.
QString LogReportFilter(const QString &userName, const QString &startDate);

struct LogReportRow {
    QString ddate;
    QString dtime;
    QString username;
    QString msg; // the memo as stored, lines ended by CR LF
};

// The rows of the report from the message log behind `byName`, a cursor in BY_NAME order (its
// deleted setting applies). Moves the cursor.
xbase::Result<std::vector<LogReportRow>>
SelectLogReportRows(xbase::Cursor &byName, const QString &userName, const QString &startDate);

} // namespace tellwave::data
