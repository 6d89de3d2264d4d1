// The bounded-memory key sort behind re-index: the same order as a plain sort of (key, record)
// whether everything fits in memory or the keys spill into several merged runs, and whether the
// keys are sorted whole or, after a survey, packed into numbers.

#include "platform/xbase/KeySorter.h"

#include <QtTest>
#include <algorithm>
#include <random>

using namespace xbase;

namespace
{

using Pairs = std::vector<std::pair<std::string, std::uint32_t>>;

void sortPairs(Pairs &pairs)
{
    std::sort(pairs.begin(), pairs.end(), [](const auto &a, const auto &b) {
        const int c = std::memcmp(a.first.data(), b.first.data(), a.first.size()); // unsigned
        return c != 0 ? c < 0 : a.second < b.second;
    });
}

} // namespace

class KeySorterTest : public QObject
{
    Q_OBJECT

private slots:
    void sortsLikeASort_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("budget");
        QTest::addColumn<int>("runs");
        QTest::addColumn<int>("keyLength"); // keys share all but their last six bytes
        QTest::addColumn<bool>("anyByte");  // those bytes: any value, or one of four
        QTest::addColumn<QString>("arrival");
        QTest::addColumn<bool>("survey");
        QTest::addColumn<bool>("packed");
        // Few distinct keys, so that equal keys meet within a run and across runs.
        QTest::newRow("empty") << 0 << 1 << 0 << 6 << false << "random" << false << false;
        QTest::newRow("in memory")
            << 5000 << (1 << 20) << 0 << 6 << false << "random" << false << false;
        QTest::newRow("two runs") << 1500 << 1 << 2 << 6 << false << "random" << false
                                  << false; // the smallest buffer holds 1024
        QTest::newRow("many runs") << 20000 << 1 << 20 << 6 << false << "random" << false << false;
        QTest::newRow("long keys, shared prefix")
            << 5000 << (1 << 20) << 0 << 38 << false << "random" << false << false;
        QTest::newRow("long keys, runs")
            << 3000 << 1 << 3 << 20 << false << "random" << false << false;
        QTest::newRow("packed, in memory")
            << 5000 << (1 << 20) << 0 << 38 << false << "random" << true << true;
        QTest::newRow("packed, runs")
            << 20000 << 1 << 20 << 38 << false << "random" << true << true;
        QTest::newRow("packed, records ascending, runs")
            << 3000 << 1 << 3 << 9 << false << "ascending" << true << true;
        QTest::newRow("packed, keys arriving sorted")
            << 3000 << 1 << 3 << 6 << false << "sorted" << true << true;
        QTest::newRow("packed, keys arriving reversed")
            << 3000 << 1 << 3 << 6 << false << "reversed" << true << true;
        QTest::newRow("surveyed, too varied to pack")
            << 3000 << 1 << 3 << 8 << true << "random" << true << false;
        QTest::newRow("surveyed, nothing added")
            << 0 << 1 << 0 << 6 << false << "random" << true << false;
    }

    void sortsLikeASort()
    {
        QFETCH(int, count);
        QFETCH(int, budget);
        QFETCH(int, runs);
        QFETCH(int, keyLength);
        QFETCH(bool, anyByte);
        QFETCH(QString, arrival);
        QFETCH(bool, survey);
        QFETCH(bool, packed);
        const std::size_t length = std::size_t(keyLength);
        Pairs pairs;
        std::mt19937 random(11);
        for (int i = 0; i < count; ++i) {
            std::string key(length, 'P');
            for (std::size_t j = length - 6; j < length; ++j)
                key[j] = static_cast<char>(anyByte             ? random() % 256
                                           : random() % 3 == 0 ? 0xE9
                                                               : 'A' + random() % 3);
            const std::uint32_t record =
                arrival == "ascending" ? std::uint32_t(i + 1)
                                       : random() % 100000 + (random() % 2 ? 0x01000000u : 0u);
            pairs.emplace_back(key, record);
        }
        Pairs expected = pairs;
        sortPairs(expected);
        if (arrival == "sorted")
            pairs = expected;
        else if (arrival == "reversed")
            pairs.assign(expected.rbegin(), expected.rend());

        KeySorter sorter(length, std::size_t(budget));
        if (survey)
            for (const auto &[key, record] : pairs)
                sorter.survey(key, record);
        for (const auto &[key, record] : pairs)
            QVERIFY(sorter.add(key, record).isOk());
        Pairs got;
        QVERIFY(sorter
                    .drain([&](std::string_view key, std::uint32_t record) {
                        got.emplace_back(std::string(key), record);
                        return Status::ok();
                    })
                    .isOk());
        QCOMPARE(sorter.packed(), packed);
        QCOMPARE(int(sorter.runCount()), runs);
        QVERIFY(got == expected);
    }

    void keysTheSurveyMissedAreRefused()
    {
        KeySorter sorter(4);
        QVERIFY(!sorter.add("ABC", 1).isOk());
        sorter.survey("AB10", 1);
        sorter.survey("AB12", 2);
        QVERIFY(sorter.add("AB12", 2).isOk());
        QVERIFY(!sorter.add("AB14", 3).isOk()); // a bit that never varied
        QVERIFY(!sorter.add("AB10", 3).isOk()); // a record beyond the largest surveyed
        QVERIFY(sorter.packed());
        KeySorter longer(9); // checked a word at a time, the last word overlapping
        longer.survey("A0000000X", 1);
        longer.survey("A1000000X", 2);
        QVERIFY(longer.add("A1000000X", 1).isOk());
        QVERIFY(!longer.add("A0000000Y", 2).isOk());
    }
};

QTEST_GUILESS_MAIN(KeySorterTest)
#include "KeySorterTest.moc"
