#include "app/data/CreateDatabase.h"

#include "app/data/LayoutCheck.h"
#include "app/data/TableCreation.h"
#include "platform/xbase/PathCase.h"
#include "platform/xbase/Sx.h"
#include "platform/xbase/Table.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace tellwave::data
{

namespace
{

// File names match regardless of case, as the engine's do: BUSERS.DBF is the users table.
bool fileExists(const char *name)
{
    return xbase::fileExists(xbase::resolvePathCase(name));
}

StepOutcome failed(StepOutcome::Kind kind, QString message)
{
    return StepOutcome{kind, std::move(message)};
}

// The engine's own reason, which names the file; prefixed with it where it does not.
QString reasonNaming(const char *file, const std::string &reason)
{
    const QString text = QString::fromStdString(reason);
    const QString name = QString::fromLatin1(file);
    return text.contains(name, Qt::CaseInsensitive) ? text : name + QStringLiteral(": ") + text;
}

// The engine refuses a table whose header names an index that is gone. Its tags are about to be
// built from the records, so the header stops naming it first; that needs the table to itself,
// as building the tags does. A table that cannot be read is left to the layout check.
StepOutcome forgetLostIndex(const TableLayout &layout)
{
    auto forgotten = xbase::Table::forgetMissingIndex(xbase::resolvePathCase(layout.tableFile));
    if (forgotten && !*forgotten)
        return failed(StepOutcome::Kind::IndexBlocked,
                      QString::fromLatin1(layout.indexBlockedMessage));
    return {};
}

using Creator = bool (*)(const TableLayout &);
using Indexer = StepOutcome (*)();

StepOutcome prepareTable(TableId table, DatabaseHost &host, Creator create, Indexer buildTags)
{
    const TableLayout &layout = layoutOf(table);
    const bool buildIndex = layout.hasTags() && !fileExists(layout.indexFile);
    if (buildIndex && fileExists(layout.tableFile))
        if (StepOutcome blocked = forgetLostIndex(layout); !blocked.ready())
            return blocked;
    if (!fileExists(layout.tableFile)) {
        // A table the engine would not write is not reported here: the tag building (or, for a
        // table without tags, the data set) finds it missing and says so.
        create(layout);
    } else if (const xbase::Status usable = CheckTableLayout(layout); !usable) {
        return failed(StepOutcome::Kind::TableUnusable,
                      reasonNaming(layout.tableFile, usable.message()));
    }

    // Only a missing index file is built; one that is there is used as it is, whatever tags it
    // holds.
    if (buildIndex) {
        StepOutcome built = buildTags();
        if (!built.ready())
            return built;
    }

    if (const xbase::Status opened = host.openTable(layout.id); !opened)
        return failed(StepOutcome::Kind::TableUnusable, QString::fromStdString(opened.message()));
    return {};
}

StepOutcome buildNoTags()
{
    return {};
}

} // namespace

StepOutcome BuildIndexTags(const TableLayout &layout)
{
    if (StepOutcome blocked = forgetLostIndex(layout); !blocked.ready())
        return blocked;
    if (xbase::SX_USE(layout.tableFile, layout.exclusiveAlias, xbase::SX_EXCLUSIVE,
                      xbase::SX_ENGINE_FOX) <= 0)
        return failed(StepOutcome::Kind::IndexBlocked,
                      QString::fromLatin1(layout.indexBlockedMessage));

    std::string tagError;
    for (const TagLayout &tag : layout.tags) {
        if (!xbase::SX_INDEXTAG("", tag.createdAs, tag.expression, 0, 0, "")) {
            tagError = xbase::SX_LASTERROR();
            break;
        }
    }
    xbase::SX_CLOSE();

    if (!tagError.empty()) {
        // A part-built index would be taken as complete at every later start.
        std::error_code ignored;
        std::filesystem::remove(xbase::resolvePathCase(layout.indexFile), ignored);
        return failed(StepOutcome::Kind::TableUnusable, reasonNaming(layout.indexFile, tagError));
    }
    return {};
}

StepOutcome Index_Busers()
{
    return BuildIndexTags(layoutOf(TableId::Users));
}

StepOutcome Index_Groups()
{
    return BuildIndexTags(layoutOf(TableId::Groups));
}

StepOutcome Create_Busers(DatabaseHost &host)
{
    return prepareTable(
        TableId::Users, host, [](const TableLayout &l) { return CreateUsersTable(l.tableFile); },
        Index_Busers);
}

StepOutcome Create_PageComp(DatabaseHost &host)
{
    return prepareTable(
        TableId::Services, host,
        [](const TableLayout &l) { return CreateServicesTable(l.tableFile); },
        [] { return BuildIndexTags(layoutOf(TableId::Services)); });
}

StepOutcome Create_Modems(DatabaseHost &host)
{
    return prepareTable(
        TableId::Modems, host, [](const TableLayout &l) { return CreateModemsTable(l.tableFile); },
        [] { return BuildIndexTags(layoutOf(TableId::Modems)); });
}

StepOutcome Create_MsgLog(DatabaseHost &host)
{
    return prepareTable(
        TableId::MsgLog, host, [](const TableLayout &) { return CreateMsgLogTable(); },
        [] { return BuildIndexTags(layoutOf(TableId::MsgLog)); });
}

StepOutcome Create_Sched(DatabaseHost &host)
{
    return prepareTable(
        TableId::SchedMsg, host, [](const TableLayout &) { return CreateSchedMsgTable(); },
        [] { return BuildIndexTags(layoutOf(TableId::SchedMsg)); });
}

StepOutcome Create_Groups(DatabaseHost &host)
{
    return prepareTable(
        TableId::Groups, host, [](const TableLayout &) { return CreateGroupsTable(); },
        Index_Groups);
}

StepOutcome Create_QuickMsg(DatabaseHost &host)
{
    return prepareTable(
        TableId::QuickMsg, host, [](const TableLayout &) { return CreateQuickMsgTable(); },
        buildNoTags);
}

StepOutcome CreateDatabase(DatabaseHost &host)
{
    host.closeTable(TableId::Users);
    host.closeTable(TableId::Services);

    using Step = StepOutcome (*)(DatabaseHost &);
    constexpr Step steps[] = {Create_Busers, Create_PageComp, Create_Modems,  Create_MsgLog,
                              Create_Sched,  Create_Groups,   Create_QuickMsg};
    for (Step step : steps) {
        StepOutcome outcome = step(host);
        if (!outcome.ready())
            return outcome;
    }
    return {};
}

} // namespace tellwave::data
