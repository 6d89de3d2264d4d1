// Random appends, key changes, removals and seeks against the tree and a model of its ordered
// (key, record) pairs; after each batch the index is committed, checked, walked both ways,
// reopened from its bytes and compared with the model.

#include "platform/xbase/CdxIndex.h"

#include <QtTest>
#include <map>
#include <random>
#include <set>

using namespace xbase;
using cdx::Cursor;
using cdx::MemoryPageStore;
using cdx::SeekOutcome;

namespace
{

using Pair = std::pair<std::string, std::uint32_t>;
using Model = std::set<Pair>;

// One data row. keyLength and alphabet shape the random keys, cachePages goes to CdxIndex::create,
// and removePercent is the share of rolls out of 100 that remove an entry outright.
struct Run {
    std::uint16_t keyLength;
    std::string alphabet;
    // Record numbers count up from here and are not reused after a removal.
    std::uint32_t firstRecno;
    std::size_t cachePages;
    int removePercent;
};

// Every pair of the tree, in order, walked from the first or from the last.
std::vector<Pair> walk(cdx::Tree &tree, bool forward, QString &error)
{
    std::vector<Pair> out;
    Cursor c;
    // A Result<bool> carries two answers: a failed result is an error, while a held false means
    // the walk ran off the end. The loop stops on either, and the test after it tells them apart.
    Result<bool> more = forward ? tree.first(c) : tree.last(c);
    for (; more && *more; more = forward ? tree.next(c) : tree.prev(c))
        out.emplace_back(c.key, c.recno);
    if (!more)
        error = QString::fromStdString(more.message());
    // Turning the backward walk round lets both directions be compared with the same ascending
    // vector.
    if (!forward)
        std::reverse(out.begin(), out.end());
    return out;
}

} // namespace

// QTest::addColumn and QFETCH carry a Run through QVariant, which needs the type declared as a
// metatype.
Q_DECLARE_METATYPE(Run)

class CdxModelTest : public QObject
{
    Q_OBJECT

private slots:
    void againstModel_data()
    {
        QTest::addColumn<Run>("run");
        // Bytes 0x01 and 0xFE sort below the blank and above the letters. std::string compares
        // chars as unsigned bytes, so the model orders them that way too.
        const std::string letters("AB C\x01\xfe", 6);
        QTest::newRow("K=10, tiny cache") << Run{10, letters, 1, 8, 15};
        QTest::newRow("K=38, message log by name") << Run{38, "ABCDE 0123", 1, 64, 15};
        // Just three distinct keys are possible here, " ", "A" and "B", so order within a key
        // rests on the record number.
        QTest::newRow("K=1, duplicates everywhere") << Run{1, "AB", 1, 32, 15};
        QTest::newRow("K=240, few keys a node") << Run{240, letters, 1, 64, 15};
        QTest::newRow("appends only") << Run{16, "XYZ ", 1, 64, 0};
        QTest::newRow("records past 65535") << Run{10, letters, 65000, 64, 15};
        // A run makes at most 12 * 250 = 3000 inserts, so numbers stay at or below 0xFFFF0BB8 and
        // do not wrap.
        QTest::newRow("records near 2^32") << Run{20, letters, 0xFFFF0000u, 64, 15};
    }

    void againstModel()
    {
        QFETCH(Run, run);
        auto index = std::move(
            CdxIndex::create(std::make_unique<MemoryPageStore>("m.cdx"), run.cachePages).value());
        const std::size_t tagNo = index->addTag("T", "T", "", run.keyLength).value();
        QVERIFY(index->commit().isOk());

        // The seed depends on the row alone, so a failing row repeats with the same operations.
        std::mt19937 rng(run.keyLength * 7919u + run.firstRecno);
        const auto randomKey = [&] {
            std::string key;
            const std::size_t len = rng() % (run.keyLength + 1u);
            for (std::size_t i = 0; i < len; ++i)
                key += run.alphabet[rng() % run.alphabet.size()];
            // Lengths run from 0 to keyLength, and padding makes them equal. Length 0 gives an
            // all-blank key.
            key.resize(run.keyLength, ' ');
            return key;
        };
        Model model;
        // The same entries as the model, by record number, so a victim can be picked and its
        // current key found. Each change must update both.
        std::map<std::uint32_t, std::string> keyOf;
        std::uint32_t nextRecno = run.firstRecno;

        for (int batch = 0; batch < 12; ++batch) {
            cdx::Tree &tree = index->tree(tagNo);
            for (int op = 0; op < 250; ++op) {
                // With removePercent 15, rolls 0-14 remove, 15-29 change a key, 30-34 try an
                // absent entry, 35-44 seek, 45-49 step a cursor and the rest insert. While there
                // are no entries, rolls below 30 fall to the absent removal and 45-49 to the
                // insert.
                const int roll = int(rng() % 100);
                if (roll < run.removePercent && !keyOf.empty()) {
                    auto victim = keyOf.begin();
                    std::advance(victim, rng() % keyOf.size());
                    Result<bool> removed = tree.remove(victim->second, victim->first);
                    QVERIFY2(removed.isOk() && *removed, removed.message().c_str());
                    model.erase({victim->second, victim->first});
                    // Erased last, because victim supplies the key and record number to the calls
                    // above.
                    keyOf.erase(victim);
                } else if (roll < 30 && !keyOf.empty()) {
                    // A key field changed: out with the old key, in with the new.
                    auto changed = keyOf.begin();
                    std::advance(changed, rng() % keyOf.size());
                    QVERIFY(tree.remove(changed->second, changed->first).value());
                    model.erase({changed->second, changed->first});
                    changed->second = randomKey();
                    QVERIFY(tree.insert(changed->second, changed->first).isOk());
                    model.insert({changed->second, changed->first});
                } else if (roll < 35) {
                    // Not there: nothing changes.
                    QVERIFY(!tree.remove(randomKey(), nextRecno + 1).value());
                } else if (roll < 45) {
                    std::string prefix = randomKey().substr(0, rng() % (run.keyLength + 1u));
                    Cursor c;
                    Result<SeekOutcome> r = tree.seek(prefix, c);
                    QVERIFY2(r.isOk(), r.message().c_str());
                    // The reference answer is a plain scan comparing just the first prefix.size()
                    // bytes. With keys "A" and "B" padded to 10, prefix "AB" passes "A" and stops
                    // at "B", so After is expected. An empty prefix matches the first entry,
                    // giving Found.
                    auto expected = std::find_if(model.begin(), model.end(), [&](const Pair &p) {
                        return p.first.compare(0, prefix.size(), prefix) >= 0;
                    });
                    if (expected == model.end()) {
                        QCOMPARE(*r, SeekOutcome::PastEnd);
                    } else {
                        QCOMPARE(std::make_pair(c.key, c.recno), *expected);
                        QCOMPARE(*r, expected->first.compare(0, prefix.size(), prefix) == 0
                                         ? SeekOutcome::Found
                                         : SeekOutcome::After);
                    }
                } else if (roll < 50 && !model.empty()) {
                    // Step on from a cursor placed before the tree changed under it.
                    auto at = model.begin();
                    std::advance(at, rng() % model.size());
                    const Pair from = *at;
                    Cursor c;
                    QVERIFY(tree.seekEntry(from.first, from.second, c).value());
                    QCOMPARE(std::make_pair(c.key, c.recno), from);
                    const std::string key = randomKey();
                    QVERIFY(tree.insert(key, nextRecno).isOk());
                    model.insert({key, nextRecno});
                    keyOf[nextRecno++] = key;
                    // Looked up after the insert, so the new pair is itself the expected successor
                    // when it sorts directly behind the cursor's entry.
                    const auto after = model.upper_bound(from);
                    Result<bool> stepped = tree.next(c);
                    QVERIFY2(stepped.isOk(), stepped.message().c_str());
                    QCOMPARE(*stepped, after != model.end());
                    if (*stepped)
                        QCOMPARE(std::make_pair(c.key, c.recno), *after);
                } else {
                    const std::string key = randomKey();
                    Status s = tree.insert(key, nextRecno);
                    QVERIFY2(s.isOk(), s.message().c_str());
                    model.insert({key, nextRecno});
                    keyOf[nextRecno++] = key;
                }
            }
            QVERIFY(index->commit().isOk());
            // Without outright removals, each number from 1 to nextRecno - 1 has exactly one
            // entry, since a key change keeps its record. Otherwise there are gaps and no count is
            // passed.
            const std::optional<std::uint32_t> records =
                run.removePercent == 0 ? std::optional(nextRecno - 1) : std::nullopt;
            const Status checked = index->check(records);
            QVERIFY2(checked.isOk(), checked.message().c_str());

            const std::vector<Pair> expected(model.begin(), model.end());
            QString error;
            QVERIFY(walk(index->tree(tagNo), true, error) == expected);
            // An error after the last entry would leave the pairs equal, so the message is tested
            // separately.
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QVERIFY(walk(index->tree(tagNo), false, error) == expected);
            QVERIFY2(error.isEmpty(), qPrintable(error));

            // What is on disk is the same tree.
            const auto &bytes = static_cast<MemoryPageStore &>(index->pager().store()).bytes();
            auto reopened = CdxIndex::open(std::make_unique<MemoryPageStore>("m.cdx", bytes));
            QVERIFY2(reopened.isOk(), reopened.message().c_str());
            QVERIFY((*reopened)->check(records).isOk());
            QVERIFY(walk((*reopened)->tree(tagNo), true, error) == expected);
        }

        // Emptied again, the tree is one empty root leaf with every other page free.
        cdx::Tree &tree = index->tree(tagNo);
        // Removal goes in record order, which scatters it across the key order instead of draining
        // the tree from one end.
        for (const auto &[recno, key] : keyOf)
            QVERIFY(tree.remove(key, recno).value());
        QVERIFY(index->commit().isOk());
        QVERIFY(index->check(std::nullopt).isOk());
        Cursor c;
        QVERIFY(!tree.first(c).value());
        // The root must have shrunk back to a leaf, however many levels the tree had grown.
        QVERIFY(index->pager().node(tree.root(), run.keyLength).value()->leaf);
    }
};

QTEST_APPLESS_MAIN(CdxModelTest)
#include "CdxModelTest.moc"
