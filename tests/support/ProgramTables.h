#pragma once
// Tables built from the program's own layouts (app/data), so a test's table is the table the
// program creates and never a copy that drifts from it.

#include "app/data/TableLayouts.h"
#include "platform/xbase/Field.h"
#include "platform/xbase/Status.h"

#include <string>
#include <vector>

namespace tellwave::test
{

// The fields of `table` as the engine takes them.
std::vector<xbase::FieldSpec> FieldSpecsOf(data::TableId table);

// Creates `table` at `path` (the layout's file name when empty) with every tag of its layout.
xbase::Status CreateProgramTable(data::TableId table, const std::string &path = {});

} // namespace tellwave::test
