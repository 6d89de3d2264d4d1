// The bounded-memory key sort behind re-index: the same order as a plain sort of (key, record)
// whether everything fits in memory or the keys spill into several merged runs.

#include "platform/xbase/KeySorter.h"

#include <QtTest>
#include <algorithm>
#include <random>

using namespace xbase;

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
        QTest::newRow("empty") << 0 << 1 << 0 << 6;
        QTest::newRow("in memory") << 5000 << (1 << 20) << 0 << 6;
        QTest::newRow("two runs") << 1500 << 1 << 2 << 6; // the smallest buffer holds 1024
        QTest::newRow("many runs") << 20000 << 1 << 20 << 6;
        QTest::newRow("long keys, shared prefix") << 5000 << (1 << 20) << 0 << 38;
        QTest::newRow("long keys, runs") << 3000 << 1 << 3 << 20;
    }

    void sortsLikeASort()
    {
        QFETCH(int, count);
        QFETCH(int, budget);
        QFETCH(int, runs);
        QFETCH(int, keyLength);
        const std::size_t length = std::size_t(keyLength);
        KeySorter sorter(length, std::size_t(budget));
        std::vector<std::pair<std::string, std::uint32_t>> expected;
        std::mt19937 random(11);
        for (int i = 0; i < count; ++i) {
            std::string key(length, 'P');
            for (std::size_t j = length - 6; j < length; ++j) // few distinct keys: many ties
                key[j] = static_cast<char>(random() % 3 == 0 ? 0xE9 : 'A' + random() % 3);
            const std::uint32_t record = random() % 100000 + (random() % 2 ? 0x01000000u : 0u);
            expected.emplace_back(key, record);
            QVERIFY(sorter.add(key, record).isOk());
        }
        std::sort(expected.begin(), expected.end(), [](const auto &a, const auto &b) {
            const int c = std::memcmp(a.first.data(), b.first.data(), a.first.size()); // unsigned
            return c != 0 ? c < 0 : a.second < b.second;
        });
        std::vector<std::pair<std::string, std::uint32_t>> got;
        QVERIFY(sorter
                    .drain([&](std::string_view key, std::uint32_t record) {
                        got.emplace_back(std::string(key), record);
                        return Status::ok();
                    })
                    .isOk());
        QCOMPARE(int(sorter.runCount()), runs);
        QVERIFY(got == expected);
    }

    void wrongKeyLengthRefused()
    {
        KeySorter sorter(4);
        QVERIFY(!sorter.add("ABC", 1).isOk());
    }
};

QTEST_GUILESS_MAIN(KeySorterTest)
#include "KeySorterTest.moc"
