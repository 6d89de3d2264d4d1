// The Re-Index command: tags rebuilt, deleted records removed, and the stop at the first table
// that someone else holds open.

#include "app/data/ReIndex.h"

#include "DataTestSupport.h"
#include "app/data/CreateDatabase.h"
#include "platform/xbase/WorkAreas.h"

#include <QFile>
#include <QTest>
#include <memory>

using namespace tellwave::data;
using namespace tellwave::data::test;

namespace
{

// The six tables in the order the command takes them. The tests use positions in this list, so a
// table's index is also the number of tables finished before it. QuickMsg is absent because the
// command leaves it alone.
constexpr TableId CommandOrder[] = {TableId::Users,  TableId::MsgLog,   TableId::SchedMsg,
                                    TableId::Groups, TableId::Services, TableId::Modems};

const char *firstField(const TableLayout &layout)
{
    return layout.fields.front().name;
}

// Three records a table, the middle one marked deleted; memo tables get a text per record.
bool seed(const TableLayout &layout)
{
    const char *names[] = {"Alpha", "Bravo", "Charlie"};
    const char *texts[] = {"first text", "second text", "third text"};
    for (int i = 0; i < 3; ++i) {
        // Passing i == 1 marks Bravo as deleted. With a live record on either side, packing has to
        // move Charlie up, not just cut off the end of the file.
        const bool ok =
            layout.memoFile
                ? appendRecord(layout.tableFile,
                               {{firstField(layout), names[i]}, {"MSG", texts[i]}}, i == 1)
                : appendRecord(layout.tableFile, {{firstField(layout), names[i]}}, i == 1);
        if (!ok)
            return false;
    }
    return true;
}

// The first field of every record in file order, with "*" before deleted ones and the memo text
// after it where there is one.
QStringList contents(const TableLayout &layout)
{
    QStringList rows;
    auto table = xbase::Table::open(layout.tableFile, xbase::ShareMode::Shared);
    if (!table)
        return {QString::fromStdString(table.message())};
    // Record numbers start at 1, so the last one equals the record count.
    for (std::uint32_t n = 1; n <= (*table)->recordCount(); ++n) {
        auto record = (*table)->read(n);
        if (!record)
            return {QString::fromStdString(record.message())};
        QString row = (record->isDeleted() ? QStringLiteral("*") : QString()) +
                      QString::fromStdString(record->text(0));
        if (const auto memo = record->fieldIndex("MSG"))
            row += QStringLiteral(": ") +
                   QString::fromStdString((*table)->memo(*record, *memo).value());
        rows << row;
    }
    // Adds a further row if the check fails, so a table with the right records but a damaged
    // structure does not pass.
    if (const xbase::Status check = (*table)->checkIntegrity(); !check)
        rows << QString::fromStdString(check.message());
    return rows;
}

// What seed() leaves once Bravo is removed. For memo tables, "third text" beside Charlie shows
// that the record kept its own memo when it moved.
QStringList packedContents(const TableLayout &layout)
{
    if (layout.memoFile)
        return {"Alpha: first text", "Charlie: third text"};
    return {"Alpha", "Charlie"};
}

QStringList unpackedContents(const TableLayout &layout)
{
    if (layout.memoFile)
        return {"Alpha: first text", "*Bravo: second text", "Charlie: third text"};
    return {"Alpha", "*Bravo", "Charlie"};
}

QString base(TableId table)
{
    return QString::fromLatin1(layoutOf(table).baseName);
}

} // namespace

// Lets TableId travel through the QVariant behind addColumn and QFETCH. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(tellwave::data::TableId)

class TestReIndex : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so all of them start from freshly seeded tables.
    // Calls recorded during the setup are cleared, since the tests compare the complete list.
    void init()
    {
        scratch_ = std::make_unique<ScratchDirectory>();
        QVERIFY(scratch_->isValid());
        host_ = std::make_unique<RecordingHost>();
        QVERIFY(CreateDatabase(*host_).ready());
        for (const TableLayout &layout : allTables())
            QVERIFY2(seed(layout), layout.tableFile);
        host_->calls.clear();
    }

    // The order matters. The host goes first, then the aliases still open are noted before
    // closeAll() would hide them, and the directory goes once nothing is open in it. The
    // comparison comes last because a failing QCOMPARE returns at once and would skip the rest.
    void cleanup()
    {
        host_.reset();
        const QStringList leftOpen = engineAliasesLeftOpen();
        xbase::WorkAreas::process().closeAll();
        scratch_.reset();
        QCOMPARE(leftOpen, QStringList{});
    }

    void everyTableProcessed()
    {
        ReIndexAll(*host_);

        QStringList expected;
        for (TableId table : CommandOrder)
            expected << "close " + base(table) << "open " + base(table);
        QCOMPARE(host_->calls, expected);

        // Closes the host's tables before contents() opens them for itself.
        host_->closeAll();
        for (TableId table : CommandOrder)
            QCOMPARE(contents(layoutOf(table)), packedContents(layoutOf(table)));
        // Not part of the command, so its deleted Bravo must still be there.
        const TableLayout &quick = layoutOf(TableId::QuickMsg);
        QCOMPARE(contents(quick), unpackedContents(quick));
    }

    // In each row the table that cannot be had exclusively is closed, reported and opened again,
    // and no call follows for the tables after it. processed is that table's position in
    // CommandOrder: 1 for MsgLog, 0 for Users.
    void stopsAtTableHeldElsewhere_data()
    {
        QTest::addColumn<TableId>("held");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("processed");

        QTest::newRow("message log window open")
            << TableId::MsgLog
            << QStringList{"close busers", "open busers", "close msglog1",
                           "notice: Could not open MSGLOG1 file in EXCLUSIVE mode to RE-INDEX. "
                           "Try again when only you are using the program.",
                           "open msglog1"}
            << 1;
        QTest::newRow("second copy running")
            << TableId::Users
            << QStringList{"close busers",
                           "notice: Could not open BUSERS file in EXCLUSIVE mode to RE-INDEX. "
                           "Try again when only you are using the program.",
                           "open busers"}
            << 0;
    }

    void stopsAtTableHeldElsewhere()
    {
        QFETCH(TableId, held);
        QFETCH(QStringList, calls);
        QFETCH(int, processed);

        // Starts at the held table itself, which must stay as unchanged as those after it.
        QStringList untouchedFiles;
        for (int i = processed; i < 6; ++i)
            untouchedFiles << tableFiles(layoutOf(CommandOrder[i]));
        const auto before = snapshot(untouchedFiles);

        {
            HeldTable holder(QString::fromLatin1(layoutOf(held).tableFile));
            // Without this check a holder that failed to start would let the command run through,
            // and the failure would seem to lie in ReIndexAll.
            QVERIFY2(holder.isHolding(), qPrintable(holder.error()));
            ReIndexAll(*host_);
        }
        QCOMPARE(host_->calls, calls);

        host_->closeAll();
        for (int i = 0; i < processed; ++i)
            QCOMPARE(contents(layoutOf(CommandOrder[i])),
                     packedContents(layoutOf(CommandOrder[i])));
        QVERIFY(snapshot(untouchedFiles) == before);
    }

    void stopsAtATableItCannotReIndex()
    {
        // The message log's last record has a damaged deletion flag: the exclusive open works,
        // rebuilding the tags does not.
        host_->closeAll();
        QFile table(QString::fromLatin1(layoutOf(TableId::MsgLog).tableFile));
        QVERIFY(table.open(QIODevice::ReadWrite));
        // In a DBF header, bytes 8 and 9 hold the header length and bytes 10 and 11 the record
        // length, low byte first. Without uchar, a byte such as C1 could count as -63 instead of
        // 193.
        const QByteArray header = table.read(12);
        const int headerLength = uchar(header[8]) | (uchar(header[9]) << 8);
        const int recordLength = uchar(header[10]) | (uchar(header[11]) << 8);
        // Skips two records to the first byte of the third, its deletion flag. With a header of
        // 193 bytes and records of 50, that is offset 293. A valid flag is a blank or "*", so "X"
        // is neither.
        QVERIFY(table.seek(headerLength + 2 * recordLength));
        QCOMPARE(table.write("X", 1), qint64(1));
        table.close();
        QStringList untouchedFiles;
        // Starts after the message log, which is left out because the command has already begun
        // work on it.
        for (int i = 2; i < 6; ++i)
            untouchedFiles << tableFiles(layoutOf(CommandOrder[i]));
        const auto before = snapshot(untouchedFiles);

        ReIndexAll(*host_);
        // Must come before calls[3] and calls[4] are read. Five calls also mean that the command
        // went no further than the message log.
        QVERIFY2(host_->calls.size() == 5, qPrintable(host_->calls.join(QLatin1Char('\n'))));
        QCOMPARE(host_->calls.mid(0, 3),
                 (QStringList{"close busers", "open busers", "close msglog1"}));
        QVERIFY2(
            host_->calls[3].startsWith(QStringLiteral("notice: Could not RE-INDEX MSGLOG1: ")) &&
                host_->calls[3].contains(QStringLiteral("deletion flag")),
            qPrintable(host_->calls[3]));
        // The table is handed back to the host even though its rebuild failed.
        QCOMPARE(host_->calls[4], QStringLiteral("open msglog1"));
        QVERIFY(snapshot(untouchedFiles) == before);
    }

private:
    // Declared before the host so that, if cleanup() has not run, the directory is still destroyed
    // after it.
    std::unique_ptr<ScratchDirectory> scratch_;
    std::unique_ptr<RecordingHost> host_;
};

QTEST_GUILESS_MAIN(TestReIndex)
#include "ReIndexTest.moc"
