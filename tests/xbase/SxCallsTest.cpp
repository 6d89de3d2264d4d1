// The SX_* calls as the program uses them: creating a table and its tags under the temporary and
// exclusive aliases, data sets' work areas found by alias, seek and found, order numbers, the
// deleted setting, queries, and re-index and pack refused while the table is open elsewhere.

#include "TableTestSupport.h"
#include "platform/xbase/Sx.h"
#include "platform/xbase/WorkAreas.h"

#include <QDir>
#include <memory>

using namespace xbase;
using namespace tabletest;

namespace
{

// Creates busers.dbf with its three tags the way the program's start-up does.
bool createUsers()
{
    // 2 is the engine type and 4 the number of fields that will follow. refusals() shows that type
    // 3, a count of 0 and a field beyond the count are turned down.
    if (!SX_CREATENEW("busers.dbf", "TMPALIAS", 2, 4))
        return false;
    SX_CREATEFIELD("USERNAME", "C", 30, 0);
    SX_CREATEFIELD("PAGERCOMP", "C", 30, 0);
    SX_CREATEFIELD("GROUP", "C", 12, 0);
    SX_CREATEFIELD("PAGER_ID", "C", 12, 0);
    // The fields above are only collected; this call creates the table from them.
    if (!SX_CREATEEXEC())
        return false;
    // The table has to be closed before the next step, since an exclusive open is refused while it
    // is open in another area.
    SX_CLOSE();
    if (SX_USE("busers.dbf", "BU1", SX_EXCLUSIVE, 2) <= 0)
        return false;
    // Tags are numbered in the order they are made, and the tests rely on it: username is order 1,
    // group 2 and pagercomp 3.
    SX_INDEXTAG("", "username", "username", 0, 0, "");
    SX_INDEXTAG("", "group", "group", 0, 0, "");
    SX_INDEXTAG("", "pagercomp", "pagercomp", 0, 0, "");
    return SX_CLOSE() != 0;
}

} // namespace

// The calls work on the current work area, which is state of the whole process, as is the deleted
// setting. That is why each test starts in a fresh directory and cleanup() puts both back. SX_USE
// makes the area it opens the current one, so the order of the opens matters in the tests below.
class SxCallsTest : public QObject
{
    Q_OBJECT

    // The working directory of each test: the direct calls name files without a path.
    std::unique_ptr<tellwave::test::ScratchDirectory> dir_;

private slots:
    void init() { dir_ = std::make_unique<tellwave::test::ScratchDirectory>(); }

    void cleanup()
    {
        // Tables are closed before the directory is removed, as some systems won't delete a file
        // that is still open.
        WorkAreas::process().closeAll();
        // The setting outlives the areas it applies to. Left on, it would hide deleted records in
        // the next test.
        SX_SETDELETED(false);
        dir_.reset();
    }

    void createAndIndexLikeStartUp()
    {
        QVERIFY2(createUsers(), SX_LASTERROR().c_str());
        QVERIFY(QFile::exists("busers.dbf") && QFile::exists("busers.cdx"));
        QVERIFY(!QFile::exists("busers.fpt"));                     // no memo field, no memo file
        QCOMPARE(SX_CREATENEW("busers.dbf", "TMPALIAS", 2, 4), 0); // exists already
        QVERIFY(SX_LASTERROR().find("exists") != std::string::npos);

        const int area = SX_USE("BUSERS.DBF", "busers", SX_READWRITE, 2); // names in capitals too
        QVERIFY2(area > 0, SX_LASTERROR().c_str());
        QCOMPARE(WorkAreas::process().table(area)->tagCount(), 3);
        // The result is the order that was active before, 0 for record order, so this call both
        // switches to username and shows that the table opened without an order.
        QCOMPARE(SX_INDEXORD(1), 0);
        // The names go in as records 1, 2 and 3 while the username order is active, so the index
        // has to take each one up as it is written.
        for (const char *name : {"ADAMS", "SMITH", "JONES"}) {
            QVERIFY(SX_APPENDBLANK());
            QVERIFY(SX_REPLACE("username", name));
        }
        QCOMPARE(SX_INDEXORD(3), 1); // returns the order before
        QCOMPARE(SX_INDEXORD(9), 3); // no ninth tag: order unchanged
        QCOMPARE(SX_INDEXORD(1), 3);
        QVERIFY(SX_SEEK("JONES"));
        QVERIFY(SX_FOUND());
        QCOMPARE(SX_RECNO(), 3u);
        QCOMPARE(SX_SEEK("NOBODY"), 0);
        QVERIFY(!SX_FOUND());
        QVERIFY(SX_EOF());
        // A failed seek leaves the position one past the last of the three records.
        QCOMPARE(SX_RECNO(), 4u);
        // 1 is the order being left; the call itself switches to pagercomp, which the next line
        // reports as 3.
        QCOMPARE(SX_SETORDER("PAGERCOMP"), 1);
        QCOMPARE(SX_SETORDER("nosuch"), 3);
        QCOMPARE(SX_INDEXORD(0), 0); // the unknown name gave record order
    }

    void lostIndexRebuiltFromTheRecords()
    {
        QVERIFY2(createUsers(), SX_LASTERROR().c_str());
        QVERIFY(SX_USE("busers.dbf", "busers", SX_READWRITE, 2) > 0);
        for (const char *name : {"SMITH", "ADAMS", "JONES"}) {
            SX_APPENDBLANK();
            SX_REPLACE("USERNAME", name);
        }
        SX_CLOSE();
        QVERIFY(QFile::remove("busers.cdx"));
        // The header still names the index: refused until the table is told it is gone.
        QCOMPARE(SX_USE("busers.dbf", "BU1", SX_EXCLUSIVE, 2), 0);
        QVERIFY2(SX_LASTERROR().find("busers.cdx is missing") != std::string::npos,
                 SX_LASTERROR().c_str());
        // True says that the header did name an index and was changed.
        QCOMPARE(Table::forgetMissingIndex("busers.dbf").value(), true);
        QVERIFY(SX_USE("busers.dbf", "BU1", SX_EXCLUSIVE, 2) > 0);
        // The result is the new tag's order number. Numbering starts again at 1 because the old
        // index file is gone.
        QCOMPARE(SX_INDEXTAG("", "username", "username", 0, 0, ""), 1);
        QCOMPARE(SX_INDEXTAG("", "group", "group", 0, 0, ""), 2);
        SX_CLOSE();
        QVERIFY(SX_USE("busers.dbf", "busers", SX_READWRITE, 2) > 0);
        SX_SETORDER("USERNAME");
        // In username order the first record is ADAMS, which is record 2. Landing on SMITH, record
        // 1, would mean that the order was not in use.
        QVERIFY(SX_GOTOP());
        QCOMPARE(SX_GETSTRING("USERNAME"), std::string("ADAMS"));
        QVERIFY(SX_SEEK("SMITH"));
        QCOMPARE(SX_RECNO(), 1u);
    }

    void workAreasByAlias()
    {
        QVERIFY2(createUsers(), SX_LASTERROR().c_str());
        const int users = SX_USE("busers.dbf", "busers", SX_READWRITE, 2);
        const int second = SX_USE("busers.dbf", "UsersT", SX_READWRITE, 2);
        QVERIFY(users > 0 && second > 0 && users != second);
        QCOMPARE(SX_WORKAREA("BUSERS"), users);
        QCOMPARE(SX_WORKAREA("nosuch"), 0);
        // SX_SELECT returns the area that was current before, here the one opened last.
        QCOMPARE(SX_SELECT(SX_WORKAREA("busers")), second);
        QCOMPARE(WorkAreas::process().current(), users);
        QCOMPARE(SX_SELECT(99), 0); // not open: nothing changes
        QCOMPARE(WorkAreas::process().current(), users);
        // This closes the current area, which is users; the lookup by alias then finds nothing,
        // and its number is free for the next open.
        QVERIFY(SX_CLOSE());
        QCOMPARE(SX_WORKAREA("busers"), 0);
        QCOMPARE(SX_USE("busers.dbf", "again", SX_READWRITE, 2), users); // number reused
    }

    void deletedSettingAndQuery()
    {
        QVERIFY2(createUsers(), SX_LASTERROR().c_str());
        QVERIFY(SX_USE("busers.dbf", "busers", SX_READWRITE, 2) > 0);
        // Record 1 is ADAMS, 2 SMITH, 3 JONES and 4 SMALL. The names with an S belong to BEEPCO,
        // so the query below would match two records if SMITH were not deleted.
        for (const char *name : {"ADAMS", "SMITH", "JONES", "SMALL"}) {
            SX_APPENDBLANK();
            SX_REPLACE("USERNAME", name);
            SX_REPLACE("PAGERCOMP", name[0] == 'S' ? "BEEPCO" : "ACME");
        }
        SX_INDEXORD(1);
        QVERIFY(SX_SEEK("SMITH"));
        QVERIFY(SX_DELETE());
        // Deleting only marks the record, and the position stays on it.
        QVERIFY(SX_DELETED());
        SX_SETDELETED(true); // hides it in every area, this one included
        QCOMPARE(SX_SEEK("SMITH"), 0);
        // A shorter key matches by its beginning, so SM finds SMALL.
        QVERIFY(SX_SEEK("SM"));
        QCOMPARE(SX_GETSTRING("username"), std::string("SMALL"));
        const int other = SX_USE("busers.dbf", "second", SX_READWRITE, 2);
        QVERIFY(other > 0);
        SX_INDEXORD(1);
        QCOMPARE(SX_SEEK("SMITH"), 0); // an area opened later hides it too

        QVERIFY(SX_QUERY("PAGERCOMP = \"BEEPCO\""));
        QVERIFY(SX_GOTOP());
        QCOMPARE(SX_GETSTRING("USERNAME"), std::string("SMALL"));
        // SX_SKIP returns how many records it really moved. SMALL is the only one left, so the
        // step runs off the end and counts 0.
        QCOMPARE(SX_SKIP(1), 0L);
        QVERIFY(SX_EOF());
        QCOMPARE(SX_QUERY("PAGERCOMP = = 1"), 0);
        QVERIFY(SX_LASTERROR().find("PAGERCOMP = = 1") != std::string::npos);
        // An empty query lifts the filter.
        QVERIFY(SX_QUERY(""));
        QVERIFY(SX_GOTOP());
        // ADAMS, JONES and SMALL are visible, so only two of the five steps can be made. With
        // SMITH shown again below, there are three.
        QCOMPARE(SX_SKIP(5), 2L);
        SX_SETDELETED(false);
        QVERIFY(SX_GOTOP());
        QCOMPARE(SX_SKIP(5), 3L);
    }

    void reindexAndPackLikeTheMaintenanceCommand()
    {
        QVERIFY2(createUsers(), SX_LASTERROR().c_str());
        const int shared = SX_USE("busers.dbf", "busers", SX_READWRITE, 2);
        for (const char *name : {"ADAMS", "SMITH", "JONES"}) {
            SX_APPENDBLANK();
            SX_REPLACE("USERNAME", name);
        }
        // Record 2 is SMITH. Once it is packed away, JONES moves from record 3 to 2, which the
        // seek at the end checks through the index.
        SX_GO(2);
        SX_DELETE();
        QCOMPARE(SX_USE("BUSERS.dbf", "AL1", SX_EXCLUSIVE, 2), 0); // open elsewhere
        QVERIFY2(SX_LASTERROR().find("busers.dbf") != std::string::npos, SX_LASTERROR().c_str());
        // The shared area is selected by number before closing, so the close doesn't depend on
        // what the refused open left current.
        SX_SELECT(shared);
        SX_CLOSE();
        QVERIFY(SX_USE("BUSERS.dbf", "AL1", SX_EXCLUSIVE, 2) > 0);
        QVERIFY(SX_REINDEX());
        QVERIFY(SX_PACK());
        QCOMPARE(SX_RECCOUNT(), 2u);
        SX_CLOSE();
        QVERIFY(SX_USE("busers.dbf", "busers", SX_READWRITE, 2) > 0);
        SX_INDEXORD(1);
        QVERIFY(SX_SEEK("JONES"));
        QCOMPARE(SX_RECNO(), 2u);
        QVERIFY(!SX_REINDEX()); // shared use
    }

    void refusals_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("engine type") << 0;
        QTest::newRow("field count") << 1;
        QTest::newRow("field beyond the count") << 2;
        QTest::newRow("field without a table") << 3;
        QTest::newRow("unique tag") << 4;
        QTest::newRow("tag with a condition") << 5;
        QTest::newRow("bad key expression") << 6;
        QTest::newRow("open mode") << 7;
        QTest::newRow("missing table") << 8;
        QTest::newRow("change when read-only") << 9;
    }

    void refusals()
    {
        QFETCH(int, which);
        // It starts at 1, so a case that forgot to set it would fail the check for 0 at the end.
        int result = 1;
        // The table is opened exclusively, the same way createUsers() opens it to make its own
        // tags, so the tag cases differ from a working call only in the argument under test.
        auto withUsers = [&] {
            return createUsers() && SX_USE("busers", "U", SX_EXCLUSIVE, 2) > 0;
        };
        switch (which) {
        case 0:
            result = SX_CREATENEW("t.dbf", "T", 3, 1);
            break;
        case 1:
            result = SX_CREATENEW("t.dbf", "T", 2, 0);
            break;
        case 2:
            // The count is 1, so A fills the definition and B is the field too many.
            SX_CREATENEW("t.dbf", "T", 2, 1);
            SX_CREATEFIELD("A", "C", 1, 0);
            result = SX_CREATEFIELD("B", "C", 1, 0);
            break;
        case 3:
            result = SX_CREATEFIELD("A", "C", 1, 0);
            break;
        case 4:
            QVERIFY(withUsers());
            // The fourth argument, 0 in createUsers(), asks for a unique tag.
            result = SX_INDEXTAG("", "u2", "username", 1, 0, "");
            break;
        case 5:
            QVERIFY(withUsers());
            result = SX_INDEXTAG("", "u2", "username", 0, 0, "GROUP = \"X\"");
            break;
        case 6:
            QVERIFY(withUsers());
            result = SX_INDEXTAG("", "u2", "nosuchfield", 0, 0, "");
            break;
        case 7:
            QVERIFY(createUsers());
            result = SX_USE("busers", "U", 5, 2);
            break;
        case 8:
            result = SX_USE("nothere.dbf", "N", SX_READWRITE, 2);
            break;
        case 9:
            QVERIFY(createUsers());
            QVERIFY(SX_USE("busers", "U", SX_READONLY, 2) > 0);
            result = SX_APPENDBLANK();
            break;
        }
        // Each refusal must both return 0 and leave a message; the wording is not compared here.
        QCOMPARE(result, 0);
        QVERIFY(!SX_LASTERROR().empty());
    }
};

QTEST_GUILESS_MAIN(SxCallsTest)
#include "SxCallsTest.moc"
