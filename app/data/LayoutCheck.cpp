#include "app/data/LayoutCheck.h"

#include "platform/xbase/Table.h"

#include <string>

namespace tellwave::data
{

xbase::Status CheckTableLayout(const TableLayout &layout)
{
    auto opened = xbase::Table::open(layout.tableFile, xbase::ShareMode::Shared);
    if (!opened)
        return opened.status();
    const xbase::Table &table = *opened.value();

    // Widths and decimals may differ from the layout: a table brought over from elsewhere keeps
    // its own, and every data set and the engine take them from the file.
    const std::string file = layout.tableFile;
    for (const FieldLayout &wanted : layout.fields) {
        const std::string name = xbase::asciiUpper(wanted.name);
        const auto index = table.fieldIndex(wanted.name);
        if (!index)
            return xbase::Status::error(file + ": Field '" + name + "' not found");
        const char found = static_cast<char>(table.fields()[*index].type);
        if (found != wanted.type)
            return xbase::Status::error(file + ": Type mismatch for field '" + name +
                                        "', expecting: " + wanted.type + " actual: " + found);
    }
    return xbase::Status::ok();
}

} // namespace tellwave::data
