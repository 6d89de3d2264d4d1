// The node codec: round trips over key lengths, record widths and awkward key bytes; the leaf of
// the worked example byte for byte; damaged pages refused with a message that says what is wrong.

#include "platform/xbase/CdxNode.h"

#include "platform/xbase/CdxEndian.h"

#include <QtTest>
#include <array>
#include <random>

using namespace xbase::cdx;
using xbase::Result;

namespace
{

using Page = std::array<std::uint8_t, kPageSize>;

std::string padded(std::string key, std::size_t k)
{
    key.resize(k, ' ');
    return key;
}

// The tag's root leaf of the three-record example table (USERNAME C(10)).
Page exampleLeaf()
{
    Page page{};
    const std::uint8_t head[] = {0x03, 0x00, 0x03, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                 0xFF, 0xD2, 0x01, 0xFF, 0xFF, 0x00, 0x00, 0x0F, 0x0F, 0x10, 0x04,
                                 0x04, 0x03, 0x03, 0x00, 0x50, 0x02, 0x00, 0x50, 0x01, 0x00, 0x52};
    std::memcpy(page.data(), head, sizeof head);
    std::memcpy(page.data() + 0x1F3, "ITHSMALLJONES", 13);
    return page;
}

Node leafOf(std::vector<Entry> entries, bool root = false)
{
    Node n;
    n.leaf = true;
    n.root = root;
    n.entries = std::move(entries);
    return n;
}

} // namespace

class CdxNodeTest : public QObject
{
    Q_OBJECT

private slots:
    void workedExampleLeaf()
    {
        const Page page = exampleLeaf();
        Result<Node> decoded = decodeNode(page, 10, "people.cdx", 0xA00);
        QVERIFY2(decoded.isOk(), decoded.message().c_str());
        QVERIFY(decoded->leaf && decoded->root);
        QCOMPARE(decoded->entries.size(), std::size_t(3));
        const char *keys[] = {"JONES     ", "SMALL     ", "SMITH     "};
        const std::uint32_t recnos[] = {3, 2, 1};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(decoded->entries[i].key, std::string(keys[i]));
            QCOMPARE(decoded->entries[i].recno, recnos[i]);
        }
        Page encoded{};
        encodeNode(*decoded, 10, encoded);
        QVERIFY(encoded == page);
    }

    void firstKeySharesNothing()
    {
        // Other writers may leave a count in the first entry's duplicate field; it means nothing.
        Page page = exampleLeaf();
        page[26] = 0x53;
        Result<Node> decoded = decodeNode(page, 10, "people.cdx", 0xA00);
        QVERIFY2(decoded.isOk(), decoded.message().c_str());
        QCOMPARE(decoded->entries[0].key, std::string("JONES     "));
        QCOMPARE(decoded->entries[2].key, std::string("SMITH     "));
    }

    void leafRoundTrip_data()
    {
        QTest::addColumn<int>("keyLength");
        QTest::addColumn<quint32>("maxRecno");
        QTest::addColumn<int>("entryBytes");
        QTest::newRow("K=10, 16-bit records") << 10 << 65535u << 3;
        QTest::newRow("K=10, past 65535") << 10 << 65536u << 4;
        QTest::newRow("K=15") << 15 << 1000u << 3;
        QTest::newRow("K=20, 14-bit records") << 20 << 16383u << 3;
        QTest::newRow("K=20, past 16383") << 20 << 16384u << 4;
        QTest::newRow("K=1") << 1 << 5u << 3;
        QTest::newRow("K=240, a million") << 240 << 1000000u << 5;
        QTest::newRow("K=30, 32-bit records") << 30 << 0xFFFFFFFFu << 6;
    }

    void leafRoundTrip()
    {
        QFETCH(int, keyLength);
        QFETCH(quint32, maxRecno);
        QFETCH(int, entryBytes);
        const auto k = static_cast<std::uint16_t>(keyLength);
        QCOMPARE(int(leafLayoutFor(k, maxRecno).entryBytes), entryBytes);

        // Keys with shared prefixes, trailing blanks, bytes below the blank and above 0x7F, an
        // all-blank key and one with no blanks at all, in key order.
        std::mt19937 rng(keyLength);
        std::vector<Entry> entries;
        const std::string alphabet("\x01\x1f AB\x7f\x80\xff", 8);
        for (int i = 0; entries.size() < 400; ++i) {
            std::string key;
            const std::size_t len = rng() % (k + 1);
            for (std::size_t j = 0; j < len; ++j)
                key += alphabet[rng() % alphabet.size()];
            entries.push_back(Entry{padded(key, k), std::uint32_t(1 + rng() % maxRecno), 0});
        }
        entries.push_back(Entry{std::string(k, ' '), maxRecno, 0});
        entries.push_back(Entry{std::string(k, '\xff'), 1, 0});
        std::sort(entries.begin(), entries.end(),
                  [](const Entry &a, const Entry &b) { return entryLess(a, b.key, b.recno); });

        // Pack them into as many nodes as it takes and read each back.
        for (std::size_t start = 0; start < entries.size();) {
            std::size_t end = start + 1;
            while (end < entries.size() &&
                   leafFits(std::span(entries.data() + start, end + 1 - start), k))
                ++end;
            // The one-pass count must cut where the entry-by-entry fit test does.
            QCOMPARE(
                leafPrefixThatFits(std::span(entries.data() + start, entries.size() - start), k),
                end - start);
            Node node = leafOf({entries.begin() + start, entries.begin() + end});
            node.left = 0x1234 * 512;
            node.right = kNoPage;
            Page page{};
            encodeNode(node, k, page);
            Result<Node> back = decodeNode(page, k, "t.cdx", 4096);
            QVERIFY2(back.isOk(), back.message().c_str());
            QCOMPARE(back->left, node.left);
            QCOMPARE(back->right, node.right);
            QCOMPARE(back->entries.size(), node.entries.size());
            for (std::size_t i = 0; i < node.entries.size(); ++i) {
                QCOMPARE(back->entries[i].key, node.entries[i].key);
                QCOMPARE(back->entries[i].recno, node.entries[i].recno);
            }
            QCOMPARE(std::size_t(kPageSize - getLe16(page.data() + 12)),
                     leafBytes(node.entries, k));
            // Read in place, the page gives the same entries.
            Result<LeafReader> reader = LeafReader::open(page, k, "t.cdx", 4096);
            QVERIFY2(reader.isOk(), reader.message().c_str());
            QCOMPARE(reader->count(), node.entries.size());
            for (const Entry &e : node.entries) {
                QVERIFY(reader->next());
                QCOMPARE(std::string(reader->key()), e.key);
                QCOMPARE(reader->recno(), e.recno);
            }
            QVERIFY(!reader->next());
            start = end;
        }
    }

    // An insert made in the page gives the bytes encoding the whole leaf gives, at every
    // position (the first, beside equal keys, across shared prefixes, all-blank keys); it
    // declines after the last entry and for a record number the layout cannot hold, and leaves
    // a duplicate or a full page untouched.
    void insertIntoLeafInPlace_data()
    {
        QTest::addColumn<int>("keyLength");
        QTest::addColumn<quint32>("maxRecno");
        QTest::newRow("K=1") << 1 << 300u;
        QTest::newRow("K=10") << 10 << 5000u;
        QTest::newRow("K=38, past 4095") << 38 << 70000u;
        QTest::newRow("K=240") << 240 << 1000000u;
    }

    void insertIntoLeafInPlace()
    {
        QFETCH(int, keyLength);
        QFETCH(quint32, maxRecno);
        const auto k = static_cast<std::uint16_t>(keyLength);
        std::mt19937 rng(keyLength);
        const std::string alphabet("\x01 AB\xff", 5);
        std::vector<Entry> entries;
        while (entries.size() < 200) {
            std::string key;
            for (std::size_t j = rng() % (std::min<std::size_t>(k, 6) + 1); j > 0; --j)
                key += alphabet[rng() % alphabet.size()];
            entries.push_back(Entry{padded(key, k), std::uint32_t(1 + rng() % maxRecno), 0});
        }
        std::sort(entries.begin(), entries.end(),
                  [](const Entry &a, const Entry &b) { return entryLess(a, b.key, b.recno); });
        entries.erase(std::unique(entries.begin(), entries.end(),
                                  [](const Entry &a, const Entry &b) {
                                      return a.key == b.key && a.recno == b.recno;
                                  }),
                      entries.end());
        const std::vector<Entry> full(entries.begin(),
                                      entries.begin() + leafPrefixThatFits(entries, k));
        Page whole{};
        encodeNode(leafOf(full), k, whole);
        int inPlace = 0;
        for (std::size_t i = 0; i < full.size(); ++i) {
            std::vector<Entry> rest = full;
            rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
            Page page{};
            encodeNode(leafOf(rest), k, page);
            const Page before = page;
            Result<LeafInsert> done =
                insertIntoLeaf(page, k, full[i].key, full[i].recno, "t.cdx", 4096);
            QVERIFY2(done.isOk(), done.message().c_str());
            const bool fitsLayout = full[i].recno <= getLe32(before.data() + 14);
            if (i + 1 == full.size() || !fitsLayout) {
                QCOMPARE(*done, LeafInsert::NotInPlace);
                QVERIFY(page == before);
                continue;
            }
            QCOMPARE(*done, LeafInsert::Inserted);
            QVERIFY2(page == whole, ("entry " + std::to_string(i)).c_str());
            ++inPlace;

            Result<LeafInsert> again =
                insertIntoLeaf(page, k, full[i].key, full[i].recno, "t.cdx", 4096);
            QVERIFY(again.isOk() && *again == LeafInsert::Duplicate);
            QVERIFY(page == whole);
        }
        QVERIFY(inPlace > int(full.size()) / 2);

        // A key that shares nothing and has no blanks, first in the full leaf: no room.
        Page page = whole;
        const Entry first{std::string(k, '\0'), 1, 0};
        std::vector<Entry> more{first};
        more.insert(more.end(), full.begin(), full.end());
        QVERIFY(!leafFits(more, k));
        Result<LeafInsert> done = insertIntoLeaf(page, k, first.key, first.recno, "t.cdx", 4096);
        QVERIFY(done.isOk() && *done == LeafInsert::NotInPlace);
        QVERIFY(page == whole);
    }

    // A leaf knows its stored key bytes only when its writer compressed as the engine does: an
    // insert sizes the leaf from them, and another writer's choice would size it wrongly.
    void storedKeyBytesOnlyForOurCompression()
    {
        Node node = leafOf({Entry{"A ", 7, 0}});
        Page page{};
        encodeNode(node, 2, page);
        Result<Node> ours = decodeNode(page, 2, "t.cdx", 1024);
        QVERIFY2(ours.isOk(), ours.message().c_str());
        QCOMPARE(ours->storedKeyBytes, std::optional<std::size_t>(1)); // "A", one blank dropped
        // The same key with its blank stored, as a writer may leave it.
        const std::size_t entryAt = 24, bytes = page[23], trailShift = page[20] + page[21];
        std::uint32_t v = page[entryAt] | page[entryAt + 1] << 8 | page[entryAt + 2] << 16;
        v &= ~(std::uint32_t(page[19]) << trailShift);
        for (std::size_t j = 0; j < bytes; ++j)
            page[entryAt + j] = static_cast<std::uint8_t>(v >> (8 * j));
        page[510] = 'A';
        page[511] = ' ';
        putLe16(page.data() + 12, static_cast<std::uint16_t>(getLe16(page.data() + 12) - 1));
        Result<Node> theirs = decodeNode(page, 2, "t.cdx", 1024);
        QVERIFY2(theirs.isOk(), theirs.message().c_str());
        QCOMPARE(theirs->entries.front().key, std::string("A "));
        QVERIFY(!theirs->storedKeyBytes);
    }

    void interiorRoundTrip()
    {
        // Entries are key, record number and child, the numbers big-endian.
        Node node;
        node.leaf = false;
        node.root = true;
        for (std::uint32_t i = 0; i < interiorCapacity(12); ++i)
            node.entries.push_back(
                Entry{padded(std::string(1, char('A' + i)), 12), 120 + i, 2560 + 512 * i});
        QCOMPARE(node.entries.size(), std::size_t(25));
        Page page{};
        encodeNode(node, 12, page);
        QCOMPARE(getLe16(page.data()), std::uint16_t(1));
        QCOMPARE(getBe32(page.data() + 12 + 12), 120u);
        QCOMPARE(getBe32(page.data() + 12 + 16), 2560u);
        Result<Node> back = decodeNode(page, 12, "t.cdx", 1024);
        QVERIFY2(back.isOk(), back.message().c_str());
        QVERIFY(!back->leaf && back->root);
        QCOMPARE(back->entries.size(), node.entries.size());
        QCOMPARE(back->entries.back().child, node.entries.back().child);
        QCOMPARE(back->entries.back().key, node.entries.back().key);
    }

    void damagedPagesRefused_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("complaint");
        QTest::newRow("attribute 4") << 0 << 4 << "attribute 4";
        QTest::newRow("entry widths do not add up") << 20 << 17 << "entry widths";
        QTest::newRow("record mask wrong") << 15 << 0x7F << "masks";
        QTest::newRow("too many keys") << 2 << 200 << "overrun";
        QTest::newRow("free space wrong") << 12 << 0xD3 << "free space 467 should be 466";
        QTest::newRow("counts exceed the key") << 26 << 0xB0 << "trailing bytes";
        QTest::newRow("key bytes run into the table") << 2 << 150 << "overlap";
    }

    void damagedPagesRefused()
    {
        QFETCH(int, at);
        QFETCH(int, value);
        QFETCH(QString, complaint);
        Page page = exampleLeaf();
        page[std::size_t(at)] = static_cast<std::uint8_t>(value);
        Result<Node> decoded = decodeNode(page, 10, "people.cdx", 2560);
        Result<LeafReader> read = LeafReader::open(page, 10, "people.cdx", 2560);
        for (const xbase::Status &s : {decoded.status(), read.status()}) {
            QVERIFY(!s.isOk());
            const QString message = QString::fromStdString(s.message());
            QVERIFY2(message.startsWith("people.cdx: index node at offset 2560 is damaged"),
                     qPrintable(message));
            QVERIFY2(message.contains(complaint), qPrintable(message));
        }
    }

    void damagedInteriorRefused()
    {
        Page page{};
        putLe16(page.data(), 0); // interior, no entries
        QVERIFY(!decodeNode(page, 10, "t.cdx", 1024).isOk());
        putLe16(page.data() + 2, 28); // one more than 500 / 18
        QVERIFY(!decodeNode(page, 10, "t.cdx", 1024).isOk());
        putLe16(page.data() + 2, 27);
        QVERIFY(decodeNode(page, 10, "t.cdx", 1024).isOk());
    }

    void keyOrderIsUnsignedBytesOverThePaddedKey()
    {
        // A byte below the blank sorts before the pad; high bytes after every letter.
        QVERIFY(compareKeys(padded("A\x01", 3), padded("A", 3)) < 0);
        QVERIFY(compareKeys(padded("A", 3), padded("AB", 3)) < 0);
        QVERIFY(compareKeys(padded("Z", 3), padded("\xe9", 3)) < 0);
        QVERIFY(entryLess(Entry{"AB", 1, 0}, "AB", 2));
        QVERIFY(!entryLess(Entry{"AB", 2, 0}, "AB", 2));
    }
};

QTEST_APPLESS_MAIN(CdxNodeTest)
#include "CdxNodeTest.moc"
