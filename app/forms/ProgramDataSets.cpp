/*
 * Prepares one data set for each table in the layout list, with its file name, reading order and
 * data source, and hands them out by table id. The constructor opens nothing; that is left to
 * openTable() or a caller. Table creation reaches the sets through the closeTable(), openTable()
 * and showNotice() overrides.
 */
#include "app/forms/ProgramDataSets.h"

#include "app/forms/MessageBoxes.h"
#include "platform/db/TApolloEnv.h"

using tellwave::data::layoutOf;
using tellwave::data::TableId;
namespace TagName = tellwave::data::TagName;

void SetUpDataSet(db::TwwTable &table, db::TwwDataSource *source, TableId id, const char *tag)
{
    table.setTableName(QLatin1String(layoutOf(id).tableFile));
    if (tag != nullptr)
        table.setIndexName(QLatin1String(tag));
    if (source != nullptr)
        source->setDataSet(&table);
}

namespace
{

// The order each of the program's views keeps; the message log and quick messages are read in
// record order.
const char *viewOrder(TableId id)
{
    switch (id) {
    case TableId::Users:
        return TagName::UsersByName;
    case TableId::Services:
        return TagName::ServicesByName;
    case TableId::Modems:
        return TagName::ModemsByName;
    case TableId::Groups:
        return TagName::GroupsByName;
    case TableId::SchedMsg:
        return TagName::SchedBySentStatus;
    case TableId::MsgLog:
    case TableId::QuickMsg:
        return nullptr;
    }
    // Only a value outside the enumerators gets here; it means record order too.
    return nullptr;
}

} // namespace

ProgramDataSets::ProgramDataSets(db::TApolloEnv &env, db::BoxService &boxes)
    : env_(&env), boxes_(&boxes)
{
    for (const tellwave::data::TableLayout &layout : tellwave::data::allTables()) {
        // The id's number is the slot index, so it must stay within the array's 0 to 6. entry()
        // later dereferences the slot without a check, so each id in use needs its layout in the
        // list.
        auto &slot = entries_[static_cast<std::size_t>(layout.id)];
        slot = std::make_unique<Entry>(env);
        SetUpDataSet(slot->table, &slot->source, layout.id, viewOrder(layout.id));
    }
}

ProgramDataSets::~ProgramDataSets() = default;

void ProgramDataSets::closeTable(TableId table)
{
    entry(table).table.close();
}

xbase::Status ProgramDataSets::openTable(TableId table)
{
    // The caller shows a refusal once, in its own words.
    return entry(table).table.tryOpen();
}

void ProgramDataSets::showNotice(const QString &text)
{
    ShowNotice(*boxes_, text);
}
