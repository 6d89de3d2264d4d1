/*
 * Records what start-up asks of its host while really opening the tables, and supplies the file
 * operations the tests check results with. RecordingHost keeps each opened table in a map until it
 * is closed, so its shared use is real. HeldTable does the same from a second process, and the
 * free functions work on names relative to the current directory.
 */
#include "DataTestSupport.h"

#include "platform/xbase/WorkAreas.h"

#include <QDir>
#include <QFile>

namespace tellwave::data::test
{

void RecordingHost::closeTable(TableId table)
{
    // Logged even if the table isn't open; erasing an absent entry does nothing.
    calls << QStringLiteral("close ") + QString::fromLatin1(layoutOf(table).baseName);
    open_.erase(table);
}

xbase::Status RecordingHost::openTable(TableId table)
{
    const TableLayout &layout = layoutOf(table);
    // Logged before the attempt, so a failed open also appears in the transcript.
    calls << QStringLiteral("open ") + QString::fromLatin1(layout.baseName);
    auto opened = xbase::Table::open(layout.tableFile, xbase::ShareMode::Shared);
    if (!opened)
        return opened.status();
    open_[table] = std::move(opened.value());
    return xbase::Status::ok();
}

void RecordingHost::showNotice(const QString &text)
{
    calls << QStringLiteral("notice: ") + text;
}

HeldTable::HeldTable(const QString &tableFile)
{
    process_.start(QStringLiteral(TABLE_HOLDER), {tableFile});
    if (!process_.waitForStarted(10000)) {
        error_ = process_.errorString();
        return;
    }
    // Skips other output until the line "open" arrives. Each wait lasts at most ten seconds; after
    // that, holding_ stays false and error_ takes the process's error output.
    while (process_.canReadLine() || process_.waitForReadyRead(10000)) {
        if (process_.readLine().trimmed() == "open") {
            holding_ = true;
            return;
        }
    }
    error_ = QString::fromLocal8Bit(process_.readAllStandardError());
}

HeldTable::~HeldTable()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    // End of input comes first, and killing is the fallback after ten seconds.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(10000);
    }
}

bool appendRecord(const char *tableFile, FieldValues values, bool deleted)
{
    auto opened = xbase::Table::open(tableFile, xbase::ShareMode::Shared);
    if (!opened)
        return false;
    xbase::Table &table = *opened.value();
    xbase::Record record = table.blankRecord();
    for (const auto &[name, value] : values) {
        const auto field = record.fieldIndex(name);
        // An unknown field or refused value returns before anything is appended.
        if (!field || !record.setText(*field, value))
            return false;
    }
    auto number = table.append(record);
    if (!number)
        return false;
    return !deleted || table.setDeleted(number.value(), true).isOk();
}

QStringList tableFiles(const TableLayout &layout)
{
    QStringList files{QString::fromLatin1(layout.tableFile)};
    for (const char *file : {layout.indexFile, layout.memoFile})
        if (file)
            files << QString::fromLatin1(file);
    return files;
}

QStringList filesInWorkingDirectory()
{
    return QDir::current().entryList(QDir::Files, QDir::Name);
}

QMap<QString, QByteArray> snapshot(const QStringList &fileNames)
{
    QMap<QString, QByteArray> contents;
    for (const QString &name : fileNames) {
        QFile file(name);
        if (file.open(QIODevice::ReadOnly))
            contents.insert(name, file.readAll());
    }
    return contents;
}

QStringList engineAliasesLeftOpen()
{
    QStringList left;
    // A nonzero result from find means the alias is still in use.
    for (const char *alias :
         {"TMPALIAS", "TMPALIA2", "TMPALIA3", "BU1", "PA1", "MO1", "MS1", "SC1", "GR1", "AL1"})
        if (xbase::WorkAreas::process().find(alias) != 0)
            left << QString::fromLatin1(alias);
    return left;
}

} // namespace tellwave::data::test
