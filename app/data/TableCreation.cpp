/*
 * Turns a table layout into an empty table file through the engine's calls, which must run in
 * order: start, one call per field, write, close. CreateTable does the work; the other creators
 * only pick a layout and a file name.
 */
#include "app/data/TableCreation.h"

#include "platform/xbase/Sx.h"

namespace tellwave::data
{

bool CreateTable(const TableLayout &layout, const char *fileName)
{
    if (!xbase::SX_CREATENEW(fileName, layout.tempAlias, xbase::SX_ENGINE_FOX,
                             static_cast<int>(layout.fields.size())))
        return false;
    // A refused field would leave a table without it; better none, which the next step reports.
    for (const FieldLayout &field : layout.fields) {
        const char type[2] = {field.type, '\0'};
        if (!xbase::SX_CREATEFIELD(field.name, type, field.width, field.decimals))
            return false;
    }
    if (!xbase::SX_CREATEEXEC())
        return false;
    // Frees the temporary alias for the next table; the modems, message log and schedule layouts
    // all use TMPALIA2.
    xbase::SX_CLOSE();
    return true;
}

// The users, services and modems creators take the file name from the caller; the other four use
// the layout's own.
bool CreateUsersTable(const char *fileName)
{
    return CreateTable(layoutOf(TableId::Users), fileName);
}

bool CreateServicesTable(const char *fileName)
{
    return CreateTable(layoutOf(TableId::Services), fileName);
}

bool CreateModemsTable(const char *fileName)
{
    return CreateTable(layoutOf(TableId::Modems), fileName);
}

bool CreateGroupsTable()
{
    const TableLayout &layout = layoutOf(TableId::Groups);
    return CreateTable(layout, layout.tableFile);
}

bool CreateQuickMsgTable()
{
    const TableLayout &layout = layoutOf(TableId::QuickMsg);
    return CreateTable(layout, layout.tableFile);
}

bool CreateMsgLogTable()
{
    const TableLayout &layout = layoutOf(TableId::MsgLog);
    return CreateTable(layout, layout.tableFile);
}

bool CreateSchedMsgTable()
{
    const TableLayout &layout = layoutOf(TableId::SchedMsg);
    return CreateTable(layout, layout.tableFile);
}

} // namespace tellwave::data
