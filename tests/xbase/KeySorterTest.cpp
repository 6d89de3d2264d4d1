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
        QTest::newRow("empty") << 0 << 1 << 0;
        QTest::newRow("in memory") << 5000 << (1 << 20) << 0;
        QTest::newRow("two runs") << 1500 << 1 << 2; // the smallest buffer holds 1024
        QTest::newRow("many runs") << 20000 << 1 << 20;
    }

    void sortsLikeASort()
    {
        QFETCH(int, count);
        QFETCH(int, budget);
        QFETCH(int, runs);
        KeySorter sorter(6, std::size_t(budget));
        std::vector<std::pair<std::string, std::uint32_t>> expected;
        std::mt19937 random(11);
        for (int i = 0; i < count; ++i) {
            std::string key(6, ' ');
            for (char &c : key) // few distinct keys: many ties broken by record number
                c = static_cast<char>(random() % 3 == 0 ? 0xE9 : 'A' + random() % 3);
            const std::uint32_t record = random() % 100000 + (random() % 2 ? 0x01000000u : 0u);
            expected.emplace_back(key, record);
            QVERIFY(sorter.add(key, record).isOk());
        }
        std::sort(expected.begin(), expected.end(), [](const auto &a, const auto &b) {
            const int c = std::memcmp(a.first.data(), b.first.data(), 6); // unsigned bytes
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
