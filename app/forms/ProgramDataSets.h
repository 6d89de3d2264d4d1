#pragma once
// The program's data sets on its seven tables, one data set, data source and seek component per
// table, keyed by the table ids of app/data. The main window's views (BusersT, PagerCompT, ...)
// are these; the send routine, the scheduler and the windows that work through the main
// window's current records reach them here. They also serve table creation and re-indexing,
// which close and reopen them.

#include "app/data/DatabaseHost.h"
#include "app/data/TableLayouts.h"
#include "platform/db/TApollo.h"
#include "platform/db/TwwDataSource.h"
#include "platform/db/TwwTable.h"

#include <array>
#include <memory>

namespace db
{
class BoxService;
class TApolloEnv;
} // namespace db

// Names `table` after the table file of `id`, puts it in the order of `tag` (nullptr: record
// order) and, when given, links `source` to it. For the data sets a window keeps of its own.
void SetUpDataSet(db::TwwTable &table, db::TwwDataSource *source, tellwave::data::TableId id,
                  const char *tag);

class ProgramDataSets : public tellwave::data::DatabaseHost
{
public:
    // Closed until CreateDatabase (or openTable) opens them.
    ProgramDataSets(db::TApolloEnv &env, db::BoxService &boxes);
    ~ProgramDataSets() override;

    db::TwwTable &table(tellwave::data::TableId id) { return entry(id).table; }
    db::TwwDataSource &source(tellwave::data::TableId id) { return entry(id).source; }
    db::TApollo &seek(tellwave::data::TableId id) { return entry(id).seek; }
    db::TApolloEnv &env() const { return *env_; }

    // tellwave::data::DatabaseHost
    void closeTable(tellwave::data::TableId table) override;
    xbase::Status openTable(tellwave::data::TableId table) override;
    void showNotice(const QString &text) override;

private:
    struct Entry {
        explicit Entry(db::TApolloEnv &env) : table(env), seek(&source) {}
        db::TwwTable table;
        db::TwwDataSource source;
        db::TApollo seek;
    };
    Entry &entry(tellwave::data::TableId id) { return *entries_[static_cast<std::size_t>(id)]; }

    db::TApolloEnv *env_;
    db::BoxService *boxes_;
    std::array<std::unique_ptr<Entry>, 7> entries_;
};
