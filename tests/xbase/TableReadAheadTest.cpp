// Long forward walks in tag order in exclusive use, which read records ahead in large reads: the
// records, their contents and their order against a model of the table, with deleted records
// hidden, a filter and long skips; writes made part way through a walk (a field, a memo, a
// deletion, an append) seen by the rest of it; seeks, short walks and turning back; a damaged
// record ahead reported as the walk reaches it. Records read again by seeks and jumps show the
// changes made through the table since, and a damaged one is reported at every read.

#include "TableTestSupport.h"
#include "platform/xbase/Cursor.h"
#include "platform/xbase/Table.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

using namespace xbase;
using namespace tabletest;

namespace
{

// DDATE, DTIME (the record's own mark, to check contents), USERNAME, MSG, MUSTSEND.
const std::vector<FieldSpec> kFields = {{"DDATE", 'C', 8, 0},
                                        {"DTIME", 'C', 14, 0},
                                        {"USERNAME", 'C', 30, 0},
                                        {"MSG", 'M', 10, 0},
                                        {"MUSTSEND", 'C', 1, 0}};
constexpr int kRecords = 20000;

std::string zeros(unsigned value, int width)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*u", width, value);
    return text;
}

struct Row {
    std::string date, mark, name, memo;
    bool deleted = false;
    std::string key() const { return (name + std::string(30, ' ')).substr(0, 30) + date; }
};

// The model: rows[r - 1] is record r.
struct Model {
    std::vector<Row> rows;

    // Record numbers in tag order (key, then record number), as a walk shows them.
    std::vector<std::uint32_t> order(bool hideDeleted, const std::string &fromDate = "") const
    {
        std::vector<std::uint32_t> records;
        for (std::uint32_t r = 1; r <= rows.size(); ++r) {
            const Row &row = rows[r - 1];
            if ((hideDeleted && row.deleted) || row.date < fromDate)
                continue;
            records.push_back(r);
        }
        std::sort(records.begin(), records.end(), [&](std::uint32_t a, std::uint32_t b) {
            return std::make_tuple(rows[a - 1].key(), a) < std::make_tuple(rows[b - 1].key(), b);
        });
        return records;
    }
};

// A table of kRecords records, the records of one name spread all over the file, every
// seventh deleted; tag BY_NAME on USERNAME+DDATE.
std::unique_ptr<Table> makeLog(const Scratch &dir, const std::string &name, Model &model)
{
    const std::string path = dir.path(name);
    if (!Table::create(path, kFields))
        return nullptr;
    auto table = Table::open(path, ShareMode::Exclusive);
    if (!table || !(*table)->addTag("BY_NAME", "USERNAME+DDATE"))
        return nullptr;
    (*table)->setDeferredSync(true);
    model.rows.clear();
    Record record = (*table)->blankRecord();
    for (unsigned i = 1; i <= kRecords; ++i) {
        Row row{zeros(90 + i % 10, 2) + "/" + zeros(1 + i % 12, 2) + "/" + zeros(1 + i % 28, 2),
                "R" + zeros(i, 8), "User " + zeros((i * 7919) % 500, 3), "memo " + zeros(i, 5),
                i % 7 == 0};
        if (!record.setText(0, row.date) || !record.setText(1, row.mark) ||
            !record.setText(2, row.name) || !record.setMemo(3, row.memo))
            return nullptr;
        record.setDeletedFlag(row.deleted);
        if (!(*table)->append(record))
            return nullptr;
        model.rows.push_back(row);
    }
    if (!(*table)->flush())
        return nullptr;
    return std::move(*table);
}

// What the cursor stands on, checked against the model: its mark, deletion flag and memo.
bool matches(const Cursor &c, const Model &model, QString &why)
{
    const std::uint32_t r = c.recordNumber();
    if (r == 0 || r > model.rows.size()) {
        why = QString("record %1 is outside the table").arg(r);
        return false;
    }
    const Row &row = model.rows[r - 1];
    auto memo = c.text("MSG");
    std::string mark = *c.text("DTIME");
    mark.erase(mark.find_last_not_of(' ') + 1);
    if (mark != row.mark || c.isDeleted() != row.deleted || !memo || *memo != row.memo) {
        why = QString("record %1 holds %2 %3 (deleted %4), expected %5 %6 (deleted %7)")
                  .arg(r)
                  .arg(QString::fromStdString(mark),
                       QString::fromStdString(memo ? *memo : memo.message()))
                  .arg(c.isDeleted())
                  .arg(QString::fromStdString(row.mark), QString::fromStdString(row.memo))
                  .arg(row.deleted);
        return false;
    }
    return true;
}

// Writes a bad deletion flag into record r's bytes behind the table's back.
void damageRecord(const std::string &path, const Table &table, std::uint32_t r)
{
    const std::string head = readFile(path).substr(0, 12);
    const std::size_t headerLength = std::uint8_t(head[8]) | std::uint8_t(head[9]) << 8;
    patchFile(path, headerLength + std::size_t(r - 1) * table.recordLength(), "X");
}

#define VERIFY_ON_MODEL(c, model)                                                                  \
    do {                                                                                           \
        QString why_;                                                                              \
        QVERIFY2(matches(c, model, why_), qPrintable(why_));                                       \
    } while (0)

} // namespace

class TableReadAheadTest : public QObject
{
    Q_OBJECT

private slots:
    void longWalksMatchTheModel()
    {
        Scratch dir;
        Model model;
        auto table = makeLog(dir, "walks", model);
        QVERIFY(table);
        struct Case {
            bool hideDeleted;
            const char *filter;
            std::string fromDate; // the filter in the model
            int stride;           // skip(stride) per step: records passed without being read
        };
        const Case cases[] = {{true, "", "", 1},
                              {false, "", "", 1},
                              {true, "DDATE >= \"95/01/01\"", "95/01/01", 1},
                              {true, "", "", 3},
                              {false, "", "", 97}};
        for (const Case &test : cases) {
            Cursor c(*table);
            c.setOrder(1);
            c.setHideDeleted(test.hideDeleted);
            XB_VERIFY_OK(c.setFilter(test.filter));
            const std::vector<std::uint32_t> expected =
                model.order(test.hideDeleted, test.fromDate);
            std::vector<std::uint32_t> seen;
            XB_VERIFY_OK(c.goTop());
            while (!c.eof()) {
                seen.push_back(c.recordNumber());
                VERIFY_ON_MODEL(c, model);
                XB_VERIFY_OK(c.skip(test.stride));
            }
            std::vector<std::uint32_t> wanted;
            for (std::size_t i = 0; i < expected.size(); i += test.stride)
                wanted.push_back(expected[i]);
            QCOMPARE(seen.size(), wanted.size());
            QVERIFY(seen == wanted);
        }
    }

    // Changes made through the table while a walk is under way, to records ahead of it, inside
    // and beyond what it has read ahead: the rest of the walk sees every one.
    void writesDuringAWalkAreSeen()
    {
        Scratch dir;
        Model model;
        auto table = makeLog(dir, "writes", model);
        QVERIFY(table);
        Cursor c(*table);
        c.setOrder(1);
        c.setHideDeleted(true);
        XB_VERIFY_OK(c.goTop());
        const std::vector<std::uint32_t> before = model.order(true);
        for (int i = 0; i < 3000; ++i)
            XB_VERIFY_OK(c.skip());
        QCOMPARE(c.recordNumber(), before[3000]);
        const auto walkOn = [&](int steps) {
            std::vector<std::uint32_t> seen;
            for (int i = 0; (steps < 0 || i < steps) && !c.eof(); ++i) {
                seen.push_back(c.recordNumber());
                QString why;
                if (!matches(c, model, why))
                    return std::make_pair(seen, why);
                if (auto moved = c.skip(); !moved)
                    return std::make_pair(seen, QString::fromStdString(moved.message()));
            }
            return std::make_pair(seen, QString());
        };
        const auto update = [&](std::uint32_t r, const std::string &mark, const char *memo) {
            auto record = table->read(r);
            if (!record || !record->setText(1, mark) || (memo && !record->setMemo(3, memo)))
                return false;
            model.rows[r - 1].mark = mark;
            if (memo)
                model.rows[r - 1].memo = memo;
            return bool(table->update(*record));
        };

        const auto walkOnAsModelled = [&](int steps) {
            const std::vector<std::uint32_t> expected = model.order(true);
            const auto from = std::find(expected.begin(), expected.end(), c.recordNumber());
            QVERIFY(expected.end() - from > steps);
            auto [seen, why] = walkOn(steps);
            QVERIFY2(why.isEmpty(), qPrintable(why));
            QVERIFY(seen == std::vector<std::uint32_t>(from, from + steps));
        };
        // A record a little ahead deleted, then a field and the memo of another changed: the
        // keys stay, so only the table's own change shows them.
        const std::uint32_t gone = before[3005], changed = before[3150];
        XB_VERIFY_OK(table->setDeleted(gone, true));
        model.rows[gone - 1].deleted = true;
        walkOnAsModelled(100);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(update(changed, "CHANGED", "a longer memo written during the walk"));
        walkOnAsModelled(400);
        if (QTest::currentTestFailed())
            return;

        // One far ahead changed, and a new record whose key sorts just ahead.
        QVERIFY(update(before[12000], "FAR", nullptr));
        Row added = model.rows[c.recordNumber() - 1];
        added.mark = "ADDED";
        added.memo = "";
        added.deleted = false;
        Record fresh = table->blankRecord();
        XB_VERIFY_OK(fresh.setText(0, added.date));
        XB_VERIFY_OK(fresh.setText(1, added.mark));
        XB_VERIFY_OK(fresh.setText(2, added.name));
        XB_VERIFY_OK(table->append(fresh));
        model.rows.push_back(added);
        const std::vector<std::uint32_t> expected = model.order(true);
        const auto from = std::find(expected.begin(), expected.end(), c.recordNumber());
        QVERIFY(from != expected.end());
        const auto [seen, why] = walkOn(-1);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QVERIFY(std::find(seen.begin(), seen.end(), std::uint32_t(kRecords + 1)) != seen.end());
        QVERIFY(seen == std::vector<std::uint32_t>(from, expected.end()));
    }

    // A seek and a few steps, a long walk turned back, a jump and on again: each place as the
    // model has it.
    void seeksTurnsAndJumps()
    {
        Scratch dir;
        Model model;
        auto table = makeLog(dir, "turns", model);
        QVERIFY(table);
        const std::vector<std::uint32_t> order = model.order(true);
        const auto indexOf = [&](std::uint32_t r) {
            return std::size_t(std::find(order.begin(), order.end(), r) - order.begin());
        };
        Cursor c(*table);
        c.setOrder(1);
        c.setHideDeleted(true);
        auto hit = c.seek("User 123");
        XB_VERIFY_OK(hit);
        QVERIFY(*hit);
        std::size_t at = indexOf(c.recordNumber());
        QCOMPARE(model.rows[order[at] - 1].name, std::string("User 123"));
        QVERIFY(at == 0 || model.rows[order[at - 1] - 1].name < "User 123");
        for (int i = 0; i < 5; ++i) {
            XB_VERIFY_OK(c.skip());
            QCOMPARE(c.recordNumber(), order[++at]);
            VERIFY_ON_MODEL(c, model);
        }
        for (int i = 0; i < 4000; ++i)
            XB_VERIFY_OK(c.skip());
        at += 4000;
        QCOMPARE(c.recordNumber(), order[at]);
        for (int i = 0; i < 300; ++i) {
            XB_VERIFY_OK(c.skip(-1));
            QCOMPARE(c.recordNumber(), order[--at]);
            VERIFY_ON_MODEL(c, model);
        }
        for (int i = 0; i < 2000; ++i) {
            XB_VERIFY_OK(c.skip());
            QCOMPARE(c.recordNumber(), order[++at]);
        }
        // A jump by record number, then on in tag order from there.
        XB_VERIFY_OK(c.goTo(order[100]));
        at = 100;
        for (int i = 0; i < 200; ++i) {
            XB_VERIFY_OK(c.skip());
            QCOMPARE(c.recordNumber(), order[++at]);
            VERIFY_ON_MODEL(c, model);
        }
    }

    // The window's copy of a damaged record is not handed out: the walk reports the damage
    // where it reaches the record, as one read at a time does.
    void damagedRecordAheadIsReported()
    {
        Scratch dir;
        Model model;
        auto table = makeLog(dir, "damaged", model);
        QVERIFY(table);
        const std::vector<std::uint32_t> order = model.order(false);
        damageRecord(dir.path("damaged.dbf"), *table, order[3050]);
        Cursor c(*table);
        c.setOrder(1);
        XB_VERIFY_OK(c.goTop());
        int steps = 0;
        Result<std::int64_t> moved = c.skip();
        for (; moved && steps < kRecords; moved = c.skip())
            ++steps;
        QVERIFY(!moved);
        QCOMPARE(steps, 3049);
        QVERIFY2(moved.message().find("deletion flag byte") != std::string::npos,
                 moved.message().c_str());
    }

    // A record a seek found and a jump read, then changed, deleted, or a new one appended: each
    // read after the change shows it.
    void recordsReadAgainShowChanges()
    {
        Scratch dir;
        Model model;
        auto table = makeLog(dir, "again", model);
        QVERIFY(table);
        Cursor c(*table);
        c.setOrder(1);
        c.setHideDeleted(true);
        const auto seekAndJump = [&](std::uint32_t expected) {
            auto hit = c.seek("User 123");
            XB_VERIFY_OK(hit);
            QVERIFY(*hit);
            QCOMPARE(c.recordNumber(), expected);
            VERIFY_ON_MODEL(c, model);
            XB_VERIFY_OK(c.goTo(expected));
            VERIFY_ON_MODEL(c, model);
        };
        const auto firstOf123 = [&] {
            for (std::uint32_t r : model.order(true))
                if (model.rows[r - 1].name == "User 123")
                    return r;
            return std::uint32_t(0);
        };
        const std::uint32_t r = firstOf123();
        seekAndJump(r);
        if (QTest::currentTestFailed())
            return;

        auto record = table->read(r);
        XB_VERIFY_OK(record);
        XB_VERIFY_OK(record->setText(1, "CHANGED"));
        XB_VERIFY_OK(table->update(*record));
        model.rows[r - 1].mark = "CHANGED";
        seekAndJump(r);
        if (QTest::currentTestFailed())
            return;

        XB_VERIFY_OK(table->setDeleted(r, true));
        model.rows[r - 1].deleted = true;
        XB_VERIFY_OK(c.goTo(r));
        VERIFY_ON_MODEL(c, model); // shown deleted: a jump goes where it is told
        seekAndJump(firstOf123());
        if (QTest::currentTestFailed())
            return;

        // A record number read (and refused) before the record exists, then appended.
        QVERIFY(!table->read(kRecords + 1));
        Record fresh = table->blankRecord();
        XB_VERIFY_OK(fresh.setText(0, "80/01/01"));
        XB_VERIFY_OK(fresh.setText(1, "ADDED"));
        XB_VERIFY_OK(fresh.setText(2, "User 123"));
        XB_VERIFY_OK(table->append(fresh));
        model.rows.push_back({"80/01/01", "ADDED", "User 123", "", false});
        seekAndJump(kRecords + 1);
    }

    // A damaged record found by a seek or a jump is reported every time, never once and then
    // handed out.
    void damagedRecordIsReportedAtEveryRead()
    {
        Scratch dir;
        Model model;
        auto table = makeLog(dir, "damaged1", model);
        QVERIFY(table);
        std::uint32_t r = 0;
        for (std::uint32_t candidate : model.order(true))
            if (model.rows[candidate - 1].name == "User 123" && r == 0)
                r = candidate;
        damageRecord(dir.path("damaged1.dbf"), *table, r);
        Cursor c(*table);
        c.setOrder(1);
        c.setHideDeleted(true);
        for (int round = 0; round < 2; ++round) {
            auto hit = c.seek("User 123");
            QVERIFY(!hit);
            QVERIFY2(hit.message().find("deletion flag byte") != std::string::npos,
                     hit.message().c_str());
            const Status jumped = c.goTo(r);
            QVERIFY(!jumped);
            QVERIFY2(jumped.message().find("deletion flag byte") != std::string::npos,
                     jumped.message().c_str());
        }
    }
};

QTEST_GUILESS_MAIN(TableReadAheadTest)
#include "TableReadAheadTest.moc"
