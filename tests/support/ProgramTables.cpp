/*
 * Turns a program table layout into a real file: first the table with its fields, then its tags
 * one after another.
 */
#include "ProgramTables.h"

#include "platform/xbase/Table.h"

namespace tellwave::test
{

std::vector<xbase::FieldSpec> FieldSpecsOf(data::TableId table)
{
    std::vector<xbase::FieldSpec> specs;
    for (const data::FieldLayout &field : data::layoutOf(table).fields)
        specs.push_back({field.name, field.type, field.width, field.decimals});
    return specs;
}

xbase::Status CreateProgramTable(data::TableId table, const std::string &path)
{
    const data::TableLayout &layout = data::layoutOf(table);
    const std::string file = path.empty() ? std::string(layout.tableFile) : path;
    if (xbase::Status s = xbase::Table::create(file, FieldSpecsOf(table)); !s)
        return s;
    // Table::create gives back only a status, so the file is opened again to add the tags; a tag
    // that fails leaves the table with those before it.
    auto opened = xbase::Table::open(file, xbase::ShareMode::Exclusive);
    if (!opened)
        return opened.status();
    for (const data::TagLayout &tag : layout.tags)
        if (xbase::Status s = (*opened)->addTag(tag.createdAs, tag.expression); !s)
            return s;
    return xbase::Status::ok();
}

} // namespace tellwave::test
