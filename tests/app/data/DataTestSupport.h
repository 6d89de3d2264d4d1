#pragma once
// Shared pieces of the table tests: a main window stand-in that really opens the tables shared,
// a second process holding a table, and small file helpers.

#include "ScratchDirectory.h"
#include "app/data/DatabaseHost.h"
#include "app/data/TableLayouts.h"
#include "platform/xbase/Table.h"

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>

namespace tellwave::data::test
{

using tellwave::test::ScratchDirectory;
using tellwave::test::WriteProtectedWorkingDirectory;

// Opens each table as the main window's data set would (shared, held until closed) and keeps a
// transcript: "close busers", "open busers", "notice: TEXT".
class RecordingHost : public DatabaseHost
{
public:
    void closeTable(TableId table) override;
    xbase::Status openTable(TableId table) override;
    void showNotice(const QString &text) override;

    void closeAll() { open_.clear(); }

    QStringList calls;

private:
    std::map<TableId, std::unique_ptr<xbase::Table>> open_;
};

// Another process with `tableFile` open shared, for as long as this object lives.
class HeldTable
{
public:
    explicit HeldTable(const QString &tableFile);
    ~HeldTable();
    bool isHolding() const { return holding_; }
    QString error() const { return error_; }

private:
    QProcess process_;
    bool holding_ = false;
    QString error_;
};

using FieldValues = std::initializer_list<std::pair<const char *, const char *>>;

// Appends one record to the table at `tableFile` (memo fields included) and returns whether it
// worked; `deleted` marks it deleted.
bool appendRecord(const char *tableFile, FieldValues values, bool deleted = false);

// The table's file and, where it has them, its index and memo files.
QStringList tableFiles(const TableLayout &layout);

// The visible names of the working directory's files, sorted.
QStringList filesInWorkingDirectory();

// File name -> contents, for the given names that exist.
QMap<QString, QByteArray> snapshot(const QStringList &fileNames);

// Aliases of the engine's own work areas that are still open (all should be closed again).
QStringList engineAliasesLeftOpen();

} // namespace tellwave::data::test
