// Tables with their compound index: the program's tags and keys, seek and found, order switching,
// navigation at the ends, deleted records hidden and then packed away, re-indexing after keys
// changed behind the index's back, and a model test of appends, key changes and deletions.

#include "TableTestSupport.h"
#include "platform/xbase/Cursor.h"
#include "platform/xbase/Table.h"

#include <algorithm>
#include <map>
#include <random>
#include <set>

using namespace xbase;
using namespace tabletest;

namespace
{

// The spellings are chosen for the seeks below. SMITH is a prefix of SMITHERS, SM also covers
// SMALL, and JONES appears twice, as records 2 and 7. In name order the records run 4, 6, 2, 7, 3,
// 1, 5, the sequence that most expectations in this class are built on.
const std::vector<std::string> kNames = {"SMITH",    "JONES", "SMALL", "ADAMS",
                                         "SMITHERS", "BROWN", "JONES"};

// busers with the three tags of the program, holding kNames (record i + 1 = kNames[i]).
std::unique_ptr<Table> makeUsers(const Scratch &dir, ShareMode mode = ShareMode::Shared)
{
    // Returns null on any failure, so a caller checks the pointer before using the table.
    if (!Table::create(dir.path("busers.dbf"), usersFields()))
        return nullptr;
    {
        // The inner scope closes the exclusive handle before the table is opened again in the
        // requested mode. The first tag creates the index file, which a shared table refuses, so
        // the tags are added here even when the caller wants shared use.
        auto table = Table::open(dir.path("busers.dbf"), ShareMode::Exclusive);
        if (!table)
            return nullptr;
        for (const char *tag : {"username", "group", "pagercomp"})
            if (!(*table)->addTag(tag, tag))
                return nullptr;
    }
    auto table = Table::open(dir.path("busers.dbf"), mode);
    if (!table)
        return nullptr;
    // The rows go in after the tags exist, so the index is filled by appends and not built from
    // finished records. Even i gives BEEPCO and odd i ACME PAGING, so records 2, 4 and 6 are ACME
    // and 1, 3, 5 and 7 are BEEPCO.
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (!appendTexts(**table, {kNames[i], i % 2 ? "ACME PAGING" : "BEEPCO",
                                   "G" + std::to_string(i % 3), std::to_string(1000 + i)}))
            return nullptr;
    return std::move(*table);
}

// Visits what the cursor shows, in its current order, and leaves it at the end. A failed move
// gives an empty list, which can't equal a non-empty expectation, so the comparison in the caller
// reports the failure.
std::vector<std::uint32_t> walk(Cursor &c)
{
    std::vector<std::uint32_t> seen;
    if (!c.goTop())
        return {};
    while (!c.eof()) {
        seen.push_back(c.recordNumber());
        if (!c.skip())
            return {};
    }
    return seen;
}

std::vector<std::uint32_t> walkBack(Cursor &c)
{
    std::vector<std::uint32_t> seen;
    if (!c.goBottom())
        return {};
    // Stepping back from the first record leaves the cursor on it and sets bof, so bof is tested
    // before the record is added; otherwise the first record would be listed twice. The eof test
    // stops an empty view from adding the number past the last record.
    while (!c.bof() && !c.eof()) {
        seen.push_back(c.recordNumber());
        if (!c.skip(-1))
            return {};
    }
    return seen;
}

using Records = std::vector<std::uint32_t>;

} // namespace

// Each test builds its own tables in its own Scratch directory, so none depends on what another
// left behind. Qt Test runs a slot once for each row of the function with the same name plus
// _data.
class TableIndexTest : public QObject
{
    Q_OBJECT

private slots:
    void programTagsAndKeys()
    {
        Scratch dir;
        struct Layout {
            std::string file;
            std::vector<FieldSpec> fields;
            std::vector<std::pair<std::string, std::string>> tags; // name as created, key
            std::vector<std::string> openedAs;
            std::vector<int> keyLengths;
        };
        const std::vector<FieldSpec> groups = {{"GROUP", 'C', 16, 0}, {"GROUPEXTRA", 'C', 8, 0}};
        // Names come back in upper case and cut to ten characters, as By_SentStatus becomes
        // BY_SENTSTA. A key is as long as the fields it joins: USERNAME+DDATE is 30 + 8 = 38, and
        // MustSend+DDATE+DTIME is 1 + 8 + 14 = 23.
        const std::vector<Layout> layouts = {
            {"busers.dbf",
             usersFields(),
             {{"username", "username"}, {"group", "group"}, {"pagercomp", "pagercomp"}},
             {"USERNAME", "GROUP", "PAGERCOMP"},
             {30, 12, 30}},
            {"msglog1.dbf",
             msgLogFields(),
             {{"By_Date", "DDATE"}, {"By_Name", "USERNAME+DDATE"}},
             {"BY_DATE", "BY_NAME"},
             {8, 38}},
            {"schedmsg.dbf",
             msgLogFields(),
             {{"By_SentStatus", "MustSend+DDATE+DTIME"}},
             {"BY_SENTSTA"},
             {23}},
            {"groups.dbf", groups, {{"Group_Unique", "GROUP"}}, {"GROUP_UNIQ"}, {16}},
        };
        for (const Layout &layout : layouts) {
            XB_VERIFY_OK(Table::create(dir.path(layout.file), layout.fields));
            {
                // Closed at the end of this scope, so the checks that follow read the tags back
                // from the files through a new handle.
                auto table = Table::open(dir.path(layout.file), ShareMode::Exclusive);
                XB_VERIFY_OK(table);
                for (const auto &[name, key] : layout.tags)
                    XB_VERIFY_OK((*table)->addTag(name, key));
            }
            auto table = Table::open(dir.path(layout.file), ShareMode::Shared);
            XB_VERIFY_OK(table);
            const std::vector<TagInfo> tags = (*table)->tags();
            QCOMPARE(tags.size(), layout.tags.size());
            // Tags are listed in the order they were added, and tag numbers start at 1, hence i +
            // 1. A tag must be found both by the name it was created with, even one longer than
            // ten characters, and by the shortened name it is stored under.
            for (std::size_t i = 0; i < tags.size(); ++i) {
                QCOMPARE(tags[i].name, layout.openedAs[i]);
                QCOMPARE(tags[i].expression, layout.tags[i].second); // kept as written
                QCOMPARE(tags[i].keyLength, layout.keyLengths[i]);
                QCOMPARE((*table)->tagNumber(layout.tags[i].first), int(i + 1)); // full name
                QCOMPARE((*table)->tagNumber(asciiUpper(layout.openedAs[i])), int(i + 1));
            }
            const std::string dbf = readFile(dir.path(layout.file));
            QCOMPARE(int(dbf[28]), 1); // the table says it has a structural index
        }
        auto log = Table::open(dir.path("msglog1.dbf"), ShareMode::Shared);
        XB_VERIFY_OK(log);
        XB_VERIFY_OK(appendTexts(**log, {"26/12/31", "10:00:00 AM", "G:STAFF", "hello all", ""}));
        XB_VERIFY_OK(appendTexts(**log, {"26/01/02", "09:00:00 AM", "ADAMS", "hi", ""}));
        Cursor c(**log);
        // The tag is BY_NAME once opened, so this also checks that the lookup ignores case.
        QVERIFY(c.setOrder(std::string_view("by_name")));
        // USERNAME is padded to its full 30 characters inside the key, so the date can only match
        // if the seek text carries the same padding before it.
        XB_VERIFY_OK(c.seek("G:STAFF                       26/12/31"));
        QVERIFY(c.found());
        QCOMPARE(*c.text("MSG"), std::string("hello all"));
        XB_VERIFY_OK((*log)->checkIntegrity());
    }

    void seekAndFound_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("hideDeleted");
        QTest::addColumn<bool>("found");
        QTest::addColumn<uint>("record");     // 8 = the end (count + 1)
        QTest::addColumn<uint>("nearRecord"); // where seekNear stands
        QTest::newRow("exact") << "BROWN" << false << true << 6u << 6u;
        QTest::newRow("exact, padded") << "ADAMS" + QString(25, ' ') << false << true << 4u << 4u;
        QTest::newRow("prefix") << "SM" << false << true << 3u << 3u;
        QTest::newRow("prefix of two") << "SMITH" << false << true << 1u << 1u;
        // Equal keys are ordered by record number, so the first JONES is record 2 and not 7.
        QTest::newRow("duplicates: lowest record") << "JONES" << false << true << 2u << 2u;
        // Nothing starts with C, so seek goes to the end, while seekNear stops at the next higher
        // key, JONES in record 2. With deleted records hidden, it passes on to record 7, as the
        // next row expects.
        QTest::newRow("between keys") << "C" << false << false << 8u << 2u;
        QTest::newRow("between keys, next hidden") << "C" << true << false << 8u << 7u;
        // A is a prefix of ADAMS, so this counts as found even though it sorts before every key.
        QTest::newRow("before all") << "A" << false << true << 4u << 4u;
        QTest::newRow("past the end") << "ZZZ" << false << false << 8u << 8u;
        // 45 characters against a key of 30: the excess is blank and doesn't prevent the match.
        QTest::newRow("longer than the key")
            << "SMALL" + QString(40, ' ') << false << true << 3u << 3u;
        QTest::newRow("deleted one hidden, next match") << "JONES" << true << true << 7u << 7u;
        // The only SMALL is deleted, so hiding makes the seek fail, and seekNear moves on to the
        // next visible key, SMITH in record 1.
        QTest::newRow("deleted only match hidden") << "SMALL" << true << false << 8u << 1u;
        QTest::newRow("deleted shown") << "SMALL" << false << true << 3u << 3u;
        QTest::newRow("empty key: first") << "" << false << true << 4u << 4u;
    }

    void seekAndFound()
    {
        QFETCH(QString, key);
        QFETCH(bool, hideDeleted);
        QFETCH(bool, found);
        QFETCH(uint, record);
        QFETCH(uint, nearRecord);
        Scratch dir;
        auto users = makeUsers(dir);
        QVERIFY(users);
        // Record 2 is the first of the two JONES and record 3 the only SMALL, so hiding leaves one
        // match for the first name and none for the second.
        XB_VERIFY_OK(users->setDeleted(2, true));
        XB_VERIFY_OK(users->setDeleted(3, true));
        Cursor c(*users);
        c.setHideDeleted(hideDeleted);
        QVERIFY(c.setOrder(std::string_view("USERNAME")));
        auto result = c.seek(key.toStdString());
        XB_VERIFY_OK(result);
        QCOMPARE(*result, found);
        QCOMPARE(c.found(), found);
        // A failed seek doesn't leave the cursor where it was: it goes to the end, whose record
        // number is one more than the record count.
        QCOMPARE(c.eof(), !found);
        QCOMPARE(c.recordNumber(), record);
        if (found) // the walk goes on from where the seek stood
            XB_VERIFY_OK(c.skip());

        auto near = c.seekNear(key.toStdString());
        XB_VERIFY_OK(near);
        QCOMPARE(*near, found);
        QCOMPARE(c.recordNumber(), nearRecord);
        QCOMPARE(c.eof(), nearRecord == 8u);
        if (!c.eof()) { // and from where the near seek stood: the next in name order
            const std::vector<std::uint32_t> order =
                hideDeleted ? std::vector<std::uint32_t>{4, 6, 7, 1, 5}
                            : std::vector<std::uint32_t>{4, 6, 2, 7, 3, 1, 5};
            // Looks up the expected successor in the visible order. After record 5, the last in
            // name order, the step must reach the end, record number 8.
            const auto at = std::find(order.begin(), order.end(), nearRecord);
            XB_VERIFY_OK(c.skip());
            QCOMPARE(c.recordNumber(), at + 1 == order.end() ? 8u : *(at + 1));
        }
    }

    // A new cursor is in record order, where there are no keys to search. The seek must then
    // return an error, not a plain "not found".
    void seekNeedsAnOrder()
    {
        Scratch dir;
        auto users = makeUsers(dir);
        QVERIFY(users);
        Cursor c(*users);
        QVERIFY(!c.seek("SMITH").isOk());
    }

    void orderSwitching()
    {
        Scratch dir;
        auto users = makeUsers(dir);
        QVERIFY(users);
        Cursor c(*users);
        QCOMPARE(walk(c), (Records{1, 2, 3, 4, 5, 6, 7}));
        // Choosing an order by number returns the previous order, 0 being record order; choosing
        // by name returns whether the tag exists.
        QCOMPARE(c.setOrder(1), 0);
        QCOMPARE(walk(c), (Records{4, 6, 2, 7, 3, 1, 5}));
        QCOMPARE(walkBack(c), (Records{5, 1, 3, 7, 2, 6, 4}));
        QCOMPARE(c.setOrder(4), 1); // no fourth tag: unchanged
        QCOMPARE(c.order(), 1);
        QCOMPARE(c.setOrder(3), 1);
        QCOMPARE(walk(c), (Records{2, 4, 6, 1, 3, 5, 7})); // ACME first, then BEEPCO
        // The two forms treat a bad choice differently: an unknown number leaves the order as it
        // was, but an unknown name drops back to record order.
        QVERIFY(!c.setOrder(std::string_view("NOSUCHTAG")));
        QCOMPARE(c.order(), 0);
        QVERIFY(c.setOrder(std::string_view("group")));
        QCOMPARE(c.order(), 2);
        XB_VERIFY_OK(c.goTo(5));
        QCOMPARE(c.setOrder(1), 2); // the cursor keeps its record across a switch
        QCOMPARE(c.recordNumber(), 5u);
        // Record 5 is last in name order and record 1 comes just before it, so this step shows
        // that the kept record was also located in the new tag.
        XB_VERIFY_OK(c.skip(-1));
        QCOMPARE(c.recordNumber(), 1u);
    }

    void navigationTranscript_data()
    {
        // Steps on the users in name order with records 2 and 6 deleted and hidden. Each step:
        // the move, then the record, bof and eof after it.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("expected");
        QTest::newRow("top, forward past the end") << "top skip skip skip skip skip skip"
                                                   << "4 7 3 1 5 8E 8E";
        // After stepping off the start, the cursor still stands on record 4 with bof set, so the
        // next skip goes to 7 and does not show 4 a second time.
        QTest::newRow("back past the start") << "top skip-1 skip"
                                             << "4 4B 7";
        QTest::newRow("from the end backwards") << "bottom skip skip-1 skip-1"
                                                << "5 8E 5 1";
        // A skip that is too long stops at the edge: -10 from record 1 ends on record 4 with bof,
        // and 100 from there ends past the last record.
        QTest::newRow("multi-step skips") << "top skip3 skip-10 skip100"
                                          << "4 1 4B 8E";
        // goTo ignores the hiding and lands on record 2. Moves from there see only visible
        // records: forward to 7, then back over both 2 and 6 to 4.
        QTest::newRow("go to a hidden record, then move") << "go2 skip skip-1"
                                                          << "2 7 4";
    }

    void navigationTranscript()
    {
        QFETCH(QString, steps);
        QFETCH(QString, expected);
        Scratch dir;
        auto users = makeUsers(dir);
        QVERIFY(users);
        XB_VERIFY_OK(users->setDeleted(2, true));
        // Leaves 4, 7, 3, 1, 5 as the visible name order.
        XB_VERIFY_OK(users->setDeleted(6, true));
        Cursor c(*users);
        c.setHideDeleted(true);
        c.setOrder(1);
        QStringList seen;
        for (const QString &step : steps.split(' ')) {
            // "top" and "bottom" are matched whole, "go" is followed by a record number, and what
            // remains is a skip: the text after its four letters is the distance, or 1 if there is
            // none. So "skip-10" gives -10.
            if (step == "top")
                XB_VERIFY_OK(c.goTop());
            else if (step == "bottom")
                XB_VERIFY_OK(c.goBottom());
            else if (step.startsWith("go"))
                XB_VERIFY_OK(c.goTo(step.mid(2).toUInt()));
            else
                XB_VERIFY_OK(c.skip(step.size() > 4 ? step.mid(4).toInt() : 1));
            seen << QString::number(c.recordNumber()) + (c.bof() ? "B" : "") + (c.eof() ? "E" : "");
        }
        QCOMPARE(seen.join(' '), expected);
    }

    void emptyViewIsBothEnds()
    {
        Scratch dir;
        auto users = makeUsers(dir);
        QVERIFY(users);
        Cursor c(*users);
        c.setOrder(1);
        XB_VERIFY_OK(c.setFilter("USERNAME = \"NOBODY\""));
        // Checked straight after setFilter, with no goTop between: setting a filter that matches
        // nothing already leaves the cursor at both ends.
        QVERIFY(c.bof() && c.eof());
        QCOMPARE(*c.count(), 0u);
        // Moving in an empty view is no error; the cursor just stays at the end.
        XB_VERIFY_OK(c.skip(-1));
        QVERIFY(c.eof());
    }

    void filterShowsMatchingRecords()
    {
        Scratch dir;
        auto users = makeUsers(dir);
        QVERIFY(users);
        Cursor c(*users);
        c.setOrder(1);
        // A single = matches on the start of the text, so "ACME" accepts ACME PAGING and leaves
        // records 2, 4 and 6. The == compares the whole trimmed name and removes record 2, JONES.
        XB_VERIFY_OK(c.setFilter("PAGERCOMP = \"ACME\" .AND. .NOT. TRIM(USERNAME) == \"JONES\""));
        QCOMPARE(walk(c), (Records{4, 6}));
        QCOMPARE(*c.count(), 2u);
        // A filter that can't be parsed is refused with its text in the message, and the filter
        // set before it stays in force.
        const Status bad = c.setFilter("USERNAME = ");
        QVERIFY(!bad.isOk());
        QVERIFY2(bad.message().find("USERNAME = ") != std::string::npos, bad.message().c_str());
        QCOMPARE(c.filter(),
                 std::string("PAGERCOMP = \"ACME\" .AND. .NOT. TRIM(USERNAME) == \"JONES\""));
        XB_VERIFY_OK(c.setFilter(""));
        QCOMPARE(*c.count(), 7u);
    }

    void deletedHiddenThenPacked()
    {
        Scratch dir;
        auto users = makeUsers(dir, ShareMode::Exclusive);
        QVERIFY(users);
        Cursor c(*users);
        c.setOrder(1);
        for (std::uint32_t r : {1u, 4u, 7u}) {
            XB_VERIFY_OK(c.goTo(r));
            XB_VERIFY_OK(c.deleteRecord());
        }
        // Record 4 is recalled, and record 1 is deleted a second time to show that repeating it
        // does no harm. Records 1 and 7 remain marked.
        XB_VERIFY_OK(c.goTo(4));
        XB_VERIFY_OK(c.recall());
        XB_VERIFY_OK(c.goTo(1));
        XB_VERIFY_OK(c.deleteRecord());
        QCOMPARE(walk(c), (Records{4, 6, 2, 7, 3, 1, 5})); // marked, still in the indexes
        c.setHideDeleted(true);
        QCOMPARE(walk(c), (Records{4, 6, 2, 3, 5}));
        QCOMPARE(*c.count(), 5u);
        XB_VERIFY_OK(users->checkIntegrity());

        // Pack drops records 1 and 7 and closes the gaps, so the old 2, 3, 4, 5, 6 become 1 to 5
        // in the same order.
        XB_VERIFY_OK(users->pack());
        QCOMPARE(users->recordCount(), 5u);
        XB_VERIFY_OK(users->checkIntegrity());
        const std::string dbf = readFile(dir.path("busers.dbf"));
        // A header of 162 bytes, five records of 85 and one end-of-file byte make 588, so the file
        // must really have been cut and not just its record count lowered.
        QCOMPARE(dbf.size(), std::size_t(32 * 4 + 34 + 5 * 85 + 1));
        QCOMPARE(dbf.back(), '\x1A');
        // The trailing blank keeps SMITHERS from matching; only the removed SMITH would.
        QVERIFY(dbf.find("SMITH ") == std::string::npos);
        c.setHideDeleted(false);
        c.setOrder(0);
        QStringList names;
        XB_VERIFY_OK(c.goTop());
        while (!c.eof()) {
            names << QString::fromStdString(*c.text("USERNAME"));
            XB_VERIFY_OK(c.skip());
        }
        QCOMPARE(names.join(','), QString("JONES,SMALL,ADAMS,SMITHERS,BROWN"));
        c.setOrder(1);
        XB_VERIFY_OK(c.seek("SMITHERS"));
        QVERIFY(c.found());
        // SMITHERS was record 5 before the pack, so the index has to hold the new record numbers.
        QCOMPARE(c.recordNumber(), 4u);
    }

    void packAndReindexNeedExclusiveUse()
    {
        Scratch dir;
        auto users = makeUsers(dir);
        QVERIFY(users);
        QVERIFY(!users->pack().isOk());
        QVERIFY(!users->reindex().isOk());
        XB_VERIFY_OK(Table::create(dir.path("plain"), usersFields()));
        auto plain = Table::open(dir.path("plain"), ShareMode::Shared);
        XB_VERIFY_OK(plain);
        // This table has no index yet, so adding a tag would have to create the file. Adding one
        // to an index that already exists is allowed in shared use, as modelTest does.
        QVERIFY(!(*plain)->addTag("username", "username").isOk()); // no index file made shared
        QVERIFY(!QFile::exists(QString::fromStdString(dir.path("plain.cdx"))));
    }

    void reindexAndPackOfAnEmptyTable()
    {
        Scratch dir;
        auto users = makeUsers(dir, ShareMode::Exclusive);
        QVERIFY(users);
        for (std::uint32_t r = 1; r <= users->recordCount(); ++r)
            XB_VERIFY_OK(users->setDeleted(r, true));
        XB_VERIFY_OK(users->pack());
        QCOMPARE(users->recordCount(), 0u);
        // Rebuilding with no records must still leave tags that accept keys, which the append and
        // seek below prove.
        XB_VERIFY_OK(users->reindex());
        XB_VERIFY_OK(users->checkIntegrity());
        XB_VERIFY_OK(appendTexts(*users, {"ZIMMER", "BEEPCO", "G1", "1009"}));
        Cursor c(*users);
        c.setOrder(1);
        XB_VERIFY_OK(c.seek("ZIMMER"));
        QVERIFY(c.found());
        XB_VERIFY_OK(users->checkIntegrity());
    }

    void reindexAndPackWithAnExpressionKey()
    {
        Scratch dir;
        auto users = makeUsers(dir, ShareMode::Exclusive);
        QVERIFY(users);
        // A computed key, so reindex and pack have to evaluate an expression for every record and
        // not just copy a field. The seek text is in lower case because the key is.
        XB_VERIFY_OK(users->addTag("lowname", "LOWER(USERNAME)+GROUP"));
        XB_VERIFY_OK(users->setDeleted(2, true));
        XB_VERIFY_OK(users->reindex());
        XB_VERIFY_OK(users->checkIntegrity());
        XB_VERIFY_OK(users->pack());
        XB_VERIFY_OK(users->checkIntegrity());
        Cursor c(*users);
        c.setOrder(std::string_view("LOWNAME"));
        XB_VERIFY_OK(c.seek("smithers"));
        QVERIFY(c.found());
        QCOMPARE(c.recordNumber(), 4u); // record 5 before the pack
    }

    void failedReindexLeavesTheIndexInUse()
    {
        Scratch dir;
        auto users = makeUsers(dir, ShareMode::Exclusive);
        QVERIFY(users);
        const std::size_t headerLength = 32 * 4 + 34, recordLength = 85;
        const std::string flag = dir.path("busers.dbf");
        // Record r starts at the header length plus (r - 1) * 85, so record 3 starts at 162 + 170
        // = 332, and its first byte is the deletion flag.
        patchFile(flag, headerLength + 2 * recordLength, "X"); // record 3: no deletion flag
        const Status refused = users->reindex();
        QVERIFY(!refused.isOk());
        QVERIFY2(refused.message().find("record 3") != std::string::npos,
                 refused.message().c_str());
        // Puts the valid flag back, so that what follows tests the index and not the damaged
        // record.
        patchFile(flag, headerLength + 2 * recordLength, " ");
        // Still the old index, kept up to date by the next change.
        XB_VERIFY_OK(appendTexts(*users, {"ZIMMER", "BEEPCO", "G1", "1009"}));
        Cursor c(*users);
        c.setOrder(1);
        XB_VERIFY_OK(c.seek("ZIMMER"));
        QVERIFY(c.found());
        // The append reached the index that was in use before the refused rebuild, as record 8
        // after the original seven.
        QCOMPARE(c.recordNumber(), 8u);
        XB_VERIFY_OK(users->checkIntegrity());
    }

    void reindexAfterKeysChangedBehindTheIndex()
    {
        Scratch dir;
        {
            // The table is closed at the end of this scope, before its file is changed from
            // outside.
            auto users = makeUsers(dir);
            QVERIFY(users);
        }
        // Another program rewrote record 1's name without touching the index.
        const std::size_t headerLength = 32 * 4 + 34;
        // One byte past the header skips record 1's deletion flag and lands on its name. ZIMMER is
        // one letter longer than SMITH, so nothing of the old name is left over.
        patchFile(dir.path("busers.dbf"), headerLength + 1, "ZIMMER");
        auto users = Table::open(dir.path("busers"), ShareMode::Exclusive);
        XB_VERIFY_OK(users);
        // The index still files record 1 under SMITH, and the check must notice this and name the
        // record.
        const Status stale = (*users)->checkIntegrity();
        QVERIFY(!stale.isOk());
        QVERIFY2(stale.message().find("record 1") != std::string::npos, stale.message().c_str());
        XB_VERIFY_OK((*users)->reindex());
        XB_VERIFY_OK((*users)->checkIntegrity());
        Cursor c(**users);
        c.setOrder(1);
        XB_VERIFY_OK(c.seek("ZIMMER"));
        QVERIFY(c.found());
        QCOMPARE(c.recordNumber(), 1u);
        XB_VERIFY_OK(c.seek("SMITH"));
        QCOMPARE(c.recordNumber(), 5u); // SMITHERS: SMITH itself is gone
        QCOMPARE((*users)->tagCount(), 3);
    }

    void keyChangesMoveTheRecord()
    {
        Scratch dir;
        auto users = makeUsers(dir);
        QVERIFY(users);
        Cursor c(*users);
        c.setOrder(1);
        XB_VERIFY_OK(c.seek("ADAMS"));
        // Changing a key field through the cursor also moves the record's entry in the tag. YOUNG
        // sorts after SMITHERS, so the next skip reaches the end, and the old key ADAMS must no
        // longer be found.
        XB_VERIFY_OK(c.setText("username", "YOUNG"));
        QCOMPARE(c.recordNumber(), 4u); // stays on the record, now at the end of the order
        XB_VERIFY_OK(c.skip());
        QVERIFY(c.eof());
        XB_VERIFY_OK(c.seek("ADAMS"));
        QVERIFY(!c.found());
        XB_VERIFY_OK(users->checkIntegrity());
    }

    void bookmarksAndLongSkips()
    {
        Scratch dir;
        XB_VERIFY_OK(Table::create(dir.path("big"), msgLogFields()));
        auto table = Table::open(dir.path("big"), ShareMode::Exclusive);
        XB_VERIFY_OK(table);
        XB_VERIFY_OK((*table)->addTag("By_Name", "USERNAME+DDATE"));
        (*table)->setDeferredSync(true);
        // The fixed seed gives the same table on every run.
        std::mt19937 random(7);
        for (int i = 0; i < 3000; ++i)
            XB_VERIFY_OK(appendTexts(**table, {std::to_string(random() % 100), "",
                                               "U" + std::to_string(random() % 500), "", ""}));
        XB_VERIFY_OK((*table)->flush());
        Cursor c(**table);
        c.setOrder(1);
        XB_VERIFY_OK(c.goTop());
        Records oneByOne;
        for (int i = 0; i < 2500; ++i)
            XB_VERIFY_OK(c.skip());
        const Bookmark mark = c.bookmark();
        const std::uint32_t at2500 = c.recordNumber();
        XB_VERIFY_OK(c.goTop());
        // One skip of 2500 must land on the same record as the 2500 single skips above.
        auto moved = c.skip(2500);
        XB_VERIFY_OK(moved);
        QCOMPARE(*moved, std::int64_t(2500));
        QCOMPARE(c.recordNumber(), at2500);
        XB_VERIFY_OK(c.goTop());
        XB_VERIFY_OK(c.goToBookmark(mark));
        QCOMPARE(c.recordNumber(), at2500);
        moved = c.skip(1000);
        // The cursor stands on the 2501st of 3000 records, so 499 steps reach the last one. The
        // step off the end is not counted in the result, though it sets eof.
        QCOMPARE(*moved, std::int64_t(499));
        QVERIFY(c.eof());
        moved = c.skip(-3001); // the first step back from the end lands on the last record
        // One step reaches the last record and 2999 more the first, 3000 in all. The remaining
        // step only sets bof.
        QCOMPARE(*moved, std::int64_t(3000));
        QVERIFY(c.bof());
    }

    // Random appends, key changes, deletions and recalls against a multimap of (key, record);
    // after each batch the tag order, seeks and the integrity check agree with the model.
    void modelTest()
    {
        Scratch dir;
        XB_VERIFY_OK(Table::create(dir.path("model"), msgLogFields()));
        {
            auto exclusive = Table::open(dir.path("model"), ShareMode::Exclusive);
            XB_VERIFY_OK(exclusive);
            XB_VERIFY_OK((*exclusive)->addTag("By_Name", "USERNAME+DDATE"));
        }
        auto opened = Table::open(dir.path("model"), ShareMode::Shared);
        XB_VERIFY_OK(opened);
        Table &table = **opened;
        XB_VERIFY_OK(table.addTag("By_Date", "DDATE")); // to an existing index, shared
        table.setDeferredSync(true); // the model test is about keys, not the disk
        std::multimap<std::string, std::uint32_t> model; // By_Name key -> record
        // Gives a record's current key, needed to find its entry in the multimap when the name
        // changes. No record is ever packed away here, so every number from 1 to the record count
        // has an entry.
        std::map<std::uint32_t, std::string> keyOf;
        std::set<std::uint32_t> deleted;
        std::mt19937 random(42);
        auto name = [&] { return "N" + std::to_string(random() % 300); };
        // The day runs from 10 to 29, so the text is always eight characters and fills DDATE
        // without padding.
        auto date = [&] { return "26/01/" + std::to_string(10 + random() % 20); };
        auto pad = [](std::string s, std::size_t n) {
            s.resize(n, ' ');
            return s;
        };
        Cursor c(table);
        c.setOrder(1);
        for (int batch = 0; batch < 6; ++batch) {
            for (int op = 0; op < 400; ++op) {
                // Six in ten operations append, two rename, one deletes and one recalls. While the
                // table is empty every operation appends, so the modulo by the record count below
                // never divides by zero.
                const int kind = random() % 10;
                if (kind < 6 || keyOf.empty()) {
                    const std::string n = name(), d = date();
                    auto r = appendTexts(table, {d, "", n, "memo " + n, ""});
                    XB_VERIFY_OK(r);
                    keyOf[*r] = pad(n, 30) + d;
                    model.emplace(keyOf[*r], *r);
                    continue;
                }
                const std::uint32_t r = 1 + random() % table.recordCount();
                XB_VERIFY_OK(c.goTo(r));
                if (kind < 8) {
                    const std::string n = name();
                    XB_VERIFY_OK(c.setText("USERNAME", n));
                    // Searches under the old key, so keyOf is updated only afterwards. Other
                    // records may share the key, so only the entry with this record number is
                    // removed, and the loop ends there because the erased iterator can't be
                    // advanced.
                    auto range = model.equal_range(keyOf[r]);
                    for (auto it = range.first; it != range.second; ++it)
                        if (it->second == r) {
                            model.erase(it);
                            break;
                        }
                    // Only the name part changes; the date, from character 30 on, is carried over
                    // from the old key.
                    keyOf[r] = pad(n, 30) + keyOf[r].substr(30);
                    model.emplace(keyOf[r], r);
                } else if (kind == 8) {
                    // Deleting only marks the record and its key stays in the tag, so the multimap
                    // is left alone. Deleting or recalling twice changes nothing in the set
                    // either.
                    XB_VERIFY_OK(c.deleteRecord());
                    deleted.insert(r);
                } else {
                    XB_VERIFY_OK(c.recall());
                    deleted.erase(r);
                }
            }
            XB_VERIFY_OK(table.checkIntegrity());
            // The multimap keeps equal keys in insertion order; the tag orders them by record.
            std::vector<std::pair<std::string, std::uint32_t>> expected(model.begin(), model.end());
            std::sort(expected.begin(), expected.end());
            // Odd batches hide deleted records and even ones show them, so both views are checked
            // as the table grows.
            c.setHideDeleted(batch % 2 == 1);
            Records want;
            for (const auto &[key, r] : expected)
                if (!c.hideDeleted() || !deleted.count(r))
                    want.push_back(r);
            QCOMPARE(walk(c), want);
            QCOMPARE(walkBack(c), Records(want.rbegin(), want.rend()));
            for (int probe = 0; probe < 20; ++probe) {
                // The probe is the padded name without a date, a prefix of the 38-character key.
                // The seek must stop at the first visible entry of that name: the earliest date,
                // then the lowest record number.
                const std::string n = pad(name(), 30);
                auto it = std::find_if(expected.begin(), expected.end(), [&](const auto &e) {
                    return e.first.compare(0, 30, n) == 0 &&
                           (!c.hideDeleted() || !deleted.count(e.second));
                });
                auto found = c.seek(n);
                XB_VERIFY_OK(found);
                QCOMPARE(*found, it != expected.end());
                if (*found)
                    QCOMPARE(c.recordNumber(), it->second);
            }
        }
        XB_VERIFY_OK(table.flush());
    }
};

QTEST_GUILESS_MAIN(TableIndexTest)
#include "TableIndexTest.moc"
