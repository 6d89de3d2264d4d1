// Start-up creation of the seven tables: what an empty directory gets, what is rebuilt, what is
// left alone, and what stops the program.

#include "app/data/CreateDatabase.h"

#include "DataTestSupport.h"
#include "app/data/TableCreation.h"
#include "platform/xbase/Cursor.h"
#include "platform/xbase/WorkAreas.h"

#include <QFile>
#include <QTest>
#include <memory>
#include <vector>

using namespace tellwave::data;
using namespace tellwave::data::test;

namespace
{

// Expected transcript of a successful CreateDatabase run: the two closes come first, then one open
// per table in start-up order. Tests that stop early compare against a prefix of this list, so the
// order of the entries matters.
const QStringList FullStartup{QStringLiteral("close busers"),  QStringLiteral("close pagecomp"),
                              QStringLiteral("open busers"),   QStringLiteral("open pagecomp"),
                              QStringLiteral("open modems"),   QStringLiteral("open msglog1"),
                              QStringLiteral("open schedmsg"), QStringLiteral("open groups"),
                              QStringLiteral("open quickmsg")};

// Gives each field as name, type letter, width.decimals, so a numeric field three wide without
// decimals reads "HOST_CHARS N 3.0". The parts follow the table's own field order, so comparing
// the text also checks that order.
QString describeFields(const xbase::Table &table)
{
    QStringList parts;
    for (const xbase::FieldInfo &field : table.fields())
        parts << QStringLiteral("%1 %2 %3.%4")
                     .arg(QString::fromStdString(field.name))
                     .arg(QChar::fromLatin1(static_cast<char>(field.type)))
                     .arg(field.width)
                     .arg(field.decimals);
    return parts.join(QStringLiteral(", "));
}

// Gives each tag as name, key expression and key length. The length is the sum of the fields in
// the expression: "BY_NAME USERNAME+DDATE 38" is 30 + 8. A table without tags yields an empty
// string.
QString describeTags(const xbase::Table &table)
{
    QStringList parts;
    for (const xbase::TagInfo &tag : table.tags())
        parts << QStringLiteral("%1 %2 %3")
                     .arg(QString::fromStdString(tag.name), QString::fromStdString(tag.expression))
                     .arg(tag.keyLength);
    return parts.join(QStringLiteral(", "));
}

// Replaces whatever the file held. A short write counts as failure, while empty contents succeed
// because zero bytes written equals a size of zero.
bool writeFile(const QString &name, const QByteArray &contents)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(contents) == contents.size();
}

// Makes only the table, with no tags added, so tests can set up layouts that differ from the
// program's own. The result is a temporary that ends with the statement.
bool createWithFields(const char *file, std::vector<xbase::FieldSpec> fields)
{
    return xbase::Table::create(file, fields).isOk();
}

// Ways to make a table unusable, carried out by the switch in unusableFileRefused. MissingMemo and
// BadIndex start from a properly created table and harm its companion file; the others go wrong in
// the table file itself.
enum class Spoil { Garbage, Empty, MissingField, NumberAsText, MissingMemo, BadIndex };

} // namespace

// QTest::addColumn and QFETCH pass values through Qt's meta-type system, which needs these
// declarations. They must stand at global scope, hence after the unnamed namespace has closed.
Q_DECLARE_METATYPE(Spoil)
Q_DECLARE_METATYPE(tellwave::data::TableId)
Q_DECLARE_METATYPE(tellwave::data::StepOutcome::Kind)

class TestCreateDatabase : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again for each data row, so no row sees
    // files left by the one before. If the check fails, the test function itself is not run.
    void init()
    {
        scratch_ = std::make_unique<ScratchDirectory>();
        QVERIFY(scratch_->isValid());
    }

    void cleanup()
    {
        // Collected before closeAll, which would hide the leak, but compared last: QCOMPARE
        // returns from the function on failure, and the work areas and the directory must be
        // released even then.
        const QStringList leftOpen = engineAliasesLeftOpen();
        xbase::WorkAreas::process().closeAll();
        scratch_.reset();
        QCOMPARE(leftOpen, QStringList{});
    }

    void firstRunMakesEveryFile()
    {
        RecordingHost host;
        const StepOutcome outcome = CreateDatabase(host);
        QVERIFY2(outcome.ready(), qPrintable(outcome.message));
        // Seven tables give sixteen files: seven .dbf, six .cdx because quickmsg has no index, and
        // three .fpt for the tables with a memo field. The list is in name order, as
        // filesInWorkingDirectory returns it.
        QCOMPARE(filesInWorkingDirectory(),
                 (QStringList{"busers.cdx", "busers.dbf", "groups.cdx", "groups.dbf", "modems.cdx",
                              "modems.dbf", "msglog1.cdx", "msglog1.dbf", "msglog1.fpt",
                              "pagecomp.cdx", "pagecomp.dbf", "quickmsg.dbf", "quickmsg.fpt",
                              "schedmsg.cdx", "schedmsg.dbf", "schedmsg.fpt"}));
        QCOMPARE(host.calls, FullStartup);
    }

    void laterRunChangesNothing()
    {
        RecordingHost first;
        QVERIFY(CreateDatabase(first).ready());
        // The first host gives up its tables before the files are read, so the second run meets
        // closed files, as a new start of the program would.
        first.closeAll();
        const QStringList files = filesInWorkingDirectory();
        const auto before = snapshot(files);

        RecordingHost second;
        const StepOutcome outcome = CreateDatabase(second);
        QVERIFY2(outcome.ready(), qPrintable(outcome.message));
        QCOMPARE(filesInWorkingDirectory(), files);
        // Compares whole contents, so a table recreated with the same size or a header written
        // again would still be noticed.
        QVERIFY(snapshot(files) == before);
        QCOMPARE(second.calls, FullStartup);
    }

    // Tables copied from a system that names them in capitals are the same tables.
    void capitalisedFilesAreTheTables()
    {
        RecordingHost first;
        QVERIFY(CreateDatabase(first).ready());
        first.closeAll();
        // With a record in it, the users table can't be mistaken for a freshly created one: a run
        // that replaced it would lose Ann Lee and change the snapshot.
        QVERIFY(appendRecord("busers.dbf", {{"USERNAME", "Ann Lee"}, {"PAGER_ID", "7"}}));
        for (const QString &name : filesInWorkingDirectory())
            QVERIFY(QFile::rename(name, name.toUpper()));
        // Listed after the renaming, so the later comparison fails if the run adds lower-case
        // files beside the capitalised ones.
        const QStringList files = filesInWorkingDirectory();
        const auto before = snapshot(files);

        RecordingHost second;
        const StepOutcome outcome = CreateDatabase(second);
        QVERIFY2(outcome.ready(), qPrintable(outcome.message));
        QCOMPARE(filesInWorkingDirectory(), files);
        QVERIFY(snapshot(files) == before);
        QCOMPARE(second.calls, FullStartup);
    }

    void createdLayout_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("tags");

        // The message log and the scheduled messages share one field layout and differ only in
        // their tags.
        const QString messageFields = QStringLiteral(
            "DDATE C 8.0, DTIME C 14.0, USERNAME C 30.0, MSG M 10.0, MUSTSEND C 1.0");
        QTest::newRow("users") << "busers.dbf"
                               << "USERNAME C 30.0, PAGERCOMP C 30.0, GROUP C 12.0, PAGER_ID C 12.0"
                               << "USERNAME username 30, GROUP group 12, PAGERCOMP pagercomp 30";
        QTest::newRow("paging services")
            << "pagecomp.dbf"
            << "PAGERCOMP C 30.0, HOST_TEL C 14.0, HOST_SPEED C 5.0, HOST_CHARS N 3.0, "
               "HOST_PASSW C 10.0"
            << "PAGERCOMP pagercomp 30";
        QTest::newRow("modem models") << "modems.dbf"
                                      << "MODEMS C 40.0, INITSTR C 80.0, PARAM2 C 80.0"
                                      << "MODEMS modems 40";
        QTest::newRow("message log")
            << "msglog1.dbf" << messageFields << "BY_DATE DDATE 8, BY_NAME USERNAME+DDATE 38";
        // Key length 23 is MUSTSEND 1 + DDATE 8 + DTIME 14. The expression is compared exactly as
        // the table stores it, mixed case included.
        QTest::newRow("scheduled messages")
            << "schedmsg.dbf" << messageFields << "BY_SENTSTA MustSend+DDATE+DTIME 23";
        QTest::newRow("groups") << "groups.dbf"
                                << "GROUP C 16.0, GROUPEXTRA C 8.0"
                                << "GROUP_UNIQ GROUP 16";
        QTest::newRow("quick messages") << "quickmsg.dbf"
                                        << "MSGTITLE C 16.0, MSG M 10.0"
                                        << "";
    }

    void createdLayout()
    {
        QFETCH(QString, file);
        QFETCH(QString, fields);
        QFETCH(QString, tags);

        RecordingHost host;
        QVERIFY(CreateDatabase(host).ready());
        host.closeAll();

        // Opened directly through the engine once the host has let go, so the layout compared is
        // the one stored on disk.
        auto table = xbase::Table::open(file.toStdString(), xbase::ShareMode::Shared);
        QVERIFY2(table.isOk(), table.message().c_str());
        QCOMPARE(describeFields(**table), fields);
        QCOMPARE(describeTags(**table), tags);
        QCOMPARE((*table)->recordCount(), 0u);
    }

    void missingIndexRebuiltFromRecords_data()
    {
        QTest::addColumn<bool>("indexedBefore");
        QTest::newRow("never indexed") << false;
        // The header still names the index: the engine alone refuses the table.
        QTest::newRow("index deleted") << true;
    }

    // Both rows end with a users table that has records but no index file. They differ in how it
    // got there: never indexed, or indexed and then stripped of busers.cdx. Create_Busers must
    // rebuild all the tags from the existing records in either case.
    void missingIndexRebuiltFromRecords()
    {
        QFETCH(bool, indexedBefore);
        QVERIFY(CreateUsersTable("busers.dbf"));
        if (indexedBefore) {
            RecordingHost first;
            // Create_Busers finds the table without an index and builds one. The host is local to
            // this block, so its table is closed before records are appended.
            QVERIFY(Create_Busers(first).ready());
        }
        // Appended out of alphabetical order, so that the record order and the USERNAME order
        // differ and the final walk proves that the index is in use.
        for (const char *name : {"Walter Brown", "Anne Clark", "Mary Diaz", "Bob Adams"})
            QVERIFY(appendRecord("busers.dbf", {{"USERNAME", name}, {"PAGERCOMP", "Metro"}}));
        if (indexedBefore) {
            QVERIFY(QFile::remove("busers.cdx"));
            auto refused = xbase::Table::open("busers.dbf", xbase::ShareMode::Shared);
            QVERIFY(!refused.isOk());
            QVERIFY2(refused.message().find("busers.cdx is missing") != std::string::npos,
                     refused.message().c_str());
        }
        QVERIFY(!QFile::exists("busers.cdx"));

        RecordingHost host;
        const StepOutcome outcome = Create_Busers(host);
        QVERIFY2(outcome.ready(), qPrintable(outcome.message));
        // Only the open is expected here; the two closes in FullStartup don't occur when this step
        // runs alone.
        QCOMPARE(host.calls, QStringList{"open busers"});
        host.closeAll();

        auto table = xbase::Table::open("busers.dbf", xbase::ShareMode::Shared);
        QVERIFY2(table.isOk(), table.message().c_str());
        QCOMPARE((*table)->tagCount(), 3);
        QVERIFY2((*table)->checkIntegrity().isOk(), (*table)->checkIntegrity().message().c_str());

        xbase::Cursor cursor(**table);
        // Walks the table by the rebuilt name tag. An index created without reading the existing
        // records would leave this list short, even with all three tags present.
        QVERIFY(cursor.setOrder(TagName::UsersByName));
        QStringList names;
        QVERIFY(cursor.goTop().isOk());
        while (!cursor.eof()) {
            names << QString::fromStdString(cursor.text("USERNAME").value());
            QVERIFY(cursor.skip(1).isOk());
        }
        QCOMPARE(names, (QStringList{"Anne Clark", "Bob Adams", "Mary Diaz", "Walter Brown"}));
    }

    // An index file that exists is taken as it is, even when it lacks tags the program would
    // create itself. Here it holds only pagercomp, and the run must neither add the others nor
    // refuse the table.
    void indexWithoutTagLeftAlone()
    {
        QVERIFY(CreateUsersTable("busers.dbf"));
        {
            // A new index file needs exclusive use.
            auto table = xbase::Table::open("busers.dbf", xbase::ShareMode::Exclusive);
            QVERIFY(table.isOk());
            QVERIFY((*table)->addTag("pagercomp", "pagercomp").isOk());
        }
        const auto before = snapshot({"busers.dbf", "busers.cdx"});
        // snapshot skips names it can't open, so the count confirms that both files were really
        // there to compare.
        QCOMPARE(before.size(), 2);

        RecordingHost host;
        QVERIFY(Create_Busers(host).ready());
        host.closeAll();

        QVERIFY(snapshot({"busers.dbf", "busers.cdx"}) == before);
        auto table = xbase::Table::open("busers.dbf", xbase::ShareMode::Shared);
        QVERIFY(table.isOk());
        // Tag number 0 means that the table has no such tag.
        QCOMPARE((*table)->tagNumber(TagName::UsersByName), 0);
    }

    // One row per table that has an index; quickmsg has none and so can't be blocked this way. The
    // texts are compared whole, and the modems row is worded differently from the rest.
    void indexBlockedByAnotherProcess_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("message");

        const QString tail = QStringLiteral(
            " to create INDEX file. All users of the program must exit and then you must start "
            "this program again.");
        QTest::newRow("users") << "busers"
                               << "Could not open USERS file in EXCLUSIVE mode" + tail;
        QTest::newRow("paging services")
            << "pagecomp"
            << "Could not open PAGERCOMP file in EXCLUSIVE mode" + tail;
        QTest::newRow("modem models") << "modems"
                                      << "Could not open MODEMS file exclusively" + tail;
        QTest::newRow("message log") << "msglog1"
                                     << "Could not open MSGLOG file in EXCLUSIVE mode" + tail;
        QTest::newRow("scheduled messages")
            << "schedmsg"
            << "Could not open SCHEDMSG file in EXCLUSIVE mode" + tail;
        QTest::newRow("groups") << "groups"
                                << "Could not open GROUPS file in EXCLUSIVE mode" + tail;
    }

    void indexBlockedByAnotherProcess()
    {
        QFETCH(QString, base);
        QFETCH(QString, message);

        RecordingHost first;
        QVERIFY(CreateDatabase(first).ready());
        first.closeAll();
        // The other copy opened the table while its index was there.
        HeldTable held(base + ".dbf");
        QVERIFY2(held.isHolding(), qPrintable(held.error()));
        // Removed only once the holder has the table open, because the engine refuses to open a
        // table whose header names a missing index. The run then needs exclusive use to rebuild
        // it, which the holder's shared use prevents.
        QVERIFY(QFile::remove(base + ".cdx"));

        RecordingHost host;
        const StepOutcome outcome = CreateDatabase(host);

        QCOMPARE(outcome.kind, StepOutcome::Kind::IndexBlocked);
        QCOMPARE(outcome.message, message);
        // The tables before it are open; it and the ones after it are not.
        QCOMPARE(host.calls, FullStartup.mid(0, FullStartup.indexOf("open " + base)));
        QVERIFY(!QFile::exists(base + ".cdx"));
    }

    void creatorThatFailsLeavesTheNextStepsMessage_data()
    {
        QTest::addColumn<TableId>("table");
        QTest::addColumn<StepOutcome::Kind>("kind");
        QTest::newRow("users: the tag building cannot open it")
            << TableId::Users << StepOutcome::Kind::IndexBlocked;
        QTest::newRow("quick messages: its data set cannot open it")
            << TableId::QuickMsg << StepOutcome::Kind::TableUnusable;
    }

    // A failed creation is not reported by itself; start-up goes on and the next step that needs
    // the table supplies the message. For users that is the building of tags, while quickmsg has
    // no index, so the failure first shows when the host opens it.
    void creatorThatFailsLeavesTheNextStepsMessage()
    {
        QFETCH(TableId, table);
        QFETCH(StepOutcome::Kind, kind);
        const TableLayout &layout = layoutOf(table);
        // A name the engine cannot create a file under: a link into a folder that is not there.
        QVERIFY(QFile::link(QStringLiteral("no-such-folder/table.dbf"), layout.tableFile));

        RecordingHost host;
        const StepOutcome outcome = CreateDatabase(host);
        QCOMPARE(outcome.kind, kind);
        if (kind == StepOutcome::Kind::IndexBlocked) {
            QCOMPARE(outcome.message, QString::fromLatin1(layout.indexBlockedMessage));
            // Start-up stopped before the host was asked to open this table.
            QVERIFY(!host.calls.contains("open " + QString::fromLatin1(layout.baseName)));
        } else {
            // This message includes text from the failed open, so only the file name is checked.
            QVERIFY2(outcome.message.contains(QString::fromLatin1(layout.tableFile)),
                     qPrintable(outcome.message));
        }
    }

    // Differing widths, decimals and additional fields are accepted, in contrast to the missing
    // field and wrong type in unusableFileRefused.
    void tableWithOtherWidthsUsedAsItIs()
    {
        // Brought over from elsewhere: wider and narrower fields, other decimals, one more field.
        QVERIFY(createWithFields("busers.dbf", {{"USERNAME", 'C', 40, 0},
                                                {"PAGERCOMP", 'C', 20, 0},
                                                {"GROUP", 'C', 12, 0},
                                                {"PAGER_ID", 'C', 8, 0},
                                                {"REMARK", 'C', 10, 0}}));
        QVERIFY(createWithFields("pagecomp.dbf", {{"PAGERCOMP", 'C', 30, 0},
                                                  {"HOST_TEL", 'C', 20, 0},
                                                  {"HOST_SPEED", 'C', 6, 0},
                                                  {"HOST_CHARS", 'N', 5, 1},
                                                  {"HOST_PASSW", 'C', 10, 0}}));
        RecordingHost host;
        const StepOutcome outcome = CreateDatabase(host);
        QVERIFY2(outcome.ready(), qPrintable(outcome.message));
        QCOMPARE(host.calls, FullStartup);
        host.closeAll();
        // The fields stay as they were, and the tags take the table's widths.
        auto users = xbase::Table::open("busers.dbf", xbase::ShareMode::Shared);
        QVERIFY(users.isOk());
        QCOMPARE(describeFields(*users.value()),
                 QStringLiteral("USERNAME C 40.0, PAGERCOMP C 20.0, GROUP C 12.0, PAGER_ID C 8.0, "
                                "REMARK C 10.0"));
        // The key is 40 long, from this table's USERNAME, where a table created by the program has
        // 30.
        QVERIFY2(describeTags(*users.value()).contains(QStringLiteral("USERNAME username 40")),
                 qPrintable(describeTags(*users.value())));
    }

    void unusableFileRefused_data()
    {
        QTest::addColumn<TableId>("table");
        QTest::addColumn<Spoil>("spoil");
        QTest::addColumn<QString>("detail");

        QTest::newRow("text file as users table") << TableId::Users << Spoil::Garbage << "";
        QTest::newRow("empty users table") << TableId::Users << Spoil::Empty << "";
        QTest::newRow("groups without GROUPEXTRA")
            << TableId::Groups << Spoil::MissingField << "Field 'GROUPEXTRA' not found";
        QTest::newRow("block length as text")
            << TableId::Services << Spoil::NumberAsText
            << "Type mismatch for field 'HOST_CHARS', expecting: N actual: C";
        QTest::newRow("message log without memo file")
            << TableId::MsgLog << Spoil::MissingMemo << "";
        QTest::newRow("damaged users index") << TableId::Users << Spoil::BadIndex << "busers.cdx";
    }

    // Each row prepares one bad table, runs the whole start-up and expects a refusal that names
    // the file, changes nothing on disk and never reaches the host's open for that table.
    void unusableFileRefused()
    {
        QFETCH(TableId, table);
        QFETCH(Spoil, spoil);
        QFETCH(QString, detail);
        const TableLayout &layout = layoutOf(table);

        const QByteArray letter = "Dear operator,\r\nthis is a letter, not a table.\r\n";
        switch (spoil) {
        case Spoil::Garbage:
            QVERIFY(writeFile(layout.tableFile, letter.repeated(20)));
            break;
        case Spoil::Empty:
            QVERIFY(writeFile(layout.tableFile, {}));
            break;
        case Spoil::MissingField:
            QVERIFY(createWithFields(layout.tableFile, {{"GROUP", 'C', 16, 0}}));
            break;
        case Spoil::NumberAsText:
            QVERIFY(createWithFields(layout.tableFile, {{"PAGERCOMP", 'C', 30, 0},
                                                        {"HOST_TEL", 'C', 14, 0},
                                                        {"HOST_SPEED", 'C', 5, 0},
                                                        {"HOST_CHARS", 'C', 3, 0},
                                                        {"HOST_PASSW", 'C', 10, 0}}));
            break;
        case Spoil::MissingMemo:
            // Creates the table and its memo file but no index. The checked removal also confirms
            // that the memo file existed.
            QVERIFY(CreateMsgLogTable());
            QVERIFY(QFile::remove(layout.memoFile));
            break;
        case Spoil::BadIndex:
            QVERIFY(CreateUsersTable(layout.tableFile));
            // The table itself is good. Since an index file is present, none is built, and the
            // damage shows up as TableUnusable instead of IndexBlocked.
            QVERIFY(writeFile(layout.indexFile, letter.repeated(30)));
            break;
        }
        const QStringList files = tableFiles(layout);
        // Files that don't exist yet are left out, so one created during the run would appear as
        // an additional entry. The rows with a missing field or a wrong type have no index, so
        // this also shows that the fields are checked before one is built.
        const auto before = snapshot(files);

        RecordingHost host;
        const StepOutcome outcome = CreateDatabase(host);

        QCOMPARE(outcome.kind, StepOutcome::Kind::TableUnusable);
        QVERIFY2(outcome.message.contains(QString::fromLatin1(layout.tableFile)),
                 qPrintable(outcome.message));
        QVERIFY2(outcome.message.contains(detail), qPrintable(outcome.message));
        QVERIFY(snapshot(files) == before);
        QVERIFY(!host.calls.contains("open " + QString::fromLatin1(layout.baseName)));
    }

private:
    // Held by pointer so that cleanup can destroy the directory at a chosen moment, after the work
    // areas are closed.
    std::unique_ptr<ScratchDirectory> scratch_;
};

// Runs the tests under a QCoreApplication, without a GUI. The .moc include below is needed because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCreateDatabase)
#include "CreateDatabaseTest.moc"
