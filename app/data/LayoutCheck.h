#pragma once
// Whether a table file that is already there is one the program can use: the engine can open it
// (with its memo and index files) and every field of the layout is present with its type. Widths
// and decimals are the table's own; further fields are tolerated, the program never reads them.

#include "app/data/TableLayouts.h"
#include "platform/xbase/Status.h"

namespace tellwave::data
{

// Opens the table shared for the check only and closes it again; writes nothing. A failure names
// the file and, for a missing field or one of another type, the field.
xbase::Status CheckTableLayout(const TableLayout &layout);

} // namespace tellwave::data
