#pragma once
// What a table's open does about a pack or re-index that a crash interrupted (see
// TableRewrite.cpp for the files they write and the order).

#include "platform/xbase/Status.h"

#include <string>

namespace xbase
{

// Finishes a pack that had committed and removes the leftovers of one that had not, or of an
// interrupted re-index. Does nothing while another open holds the table.
Status recoverInterruptedRewrite(const std::string &tablePath);

} // namespace xbase
