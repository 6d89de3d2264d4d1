#include "app/data/LayoutCheck.h"

#include "platform/xbase/Table.h"

#include <string>

namespace tellwave::data
{

namespace
{

std::string describe(char type, int width, int decimals)
{
    std::string text(1, type);
    if (type != 'M')
        text += ' ' + std::to_string(width) + '.' + std::to_string(decimals);
    return text;
}

// Memo widths belong to the file flavour, not to the data, so only their type counts.
bool matches(const xbase::FieldInfo &found, const FieldLayout &wanted)
{
    if (static_cast<char>(found.type) != wanted.type)
        return false;
    return wanted.type == 'M' || (found.width == wanted.width && found.decimals == wanted.decimals);
}

} // namespace

xbase::Status CheckTableLayout(const TableLayout &layout)
{
    auto opened = xbase::Table::open(layout.tableFile, xbase::ShareMode::Shared);
    if (!opened)
        return opened.status();
    const xbase::Table &table = *opened.value();

    const std::string file = layout.tableFile;
    for (const FieldLayout &wanted : layout.fields) {
        const auto index = table.fieldIndex(wanted.name);
        if (!index)
            return xbase::Status::error(file + ": the field " + xbase::asciiUpper(wanted.name) +
                                        " is missing");
        const xbase::FieldInfo &found = table.fields()[*index];
        if (!matches(found, wanted))
            return xbase::Status::error(
                file + ": the field " + found.name + " is " +
                describe(static_cast<char>(found.type), found.width, found.decimals) +
                " where the program needs " + describe(wanted.type, wanted.width, wanted.decimals));
    }
    return xbase::Status::ok();
}

} // namespace tellwave::data
