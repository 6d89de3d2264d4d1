// The compound index as a file: the worked example byte for byte, the tag directory, seeks,
// bulk builds, two opens of one file kept coherent by the change counter, damaged files refused.

#include "platform/xbase/CdxIndex.h"

#include "platform/xbase/CdxEndian.h"
#include "platform/xbase/FileAccess.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

using namespace xbase;
using cdx::Cursor;
using cdx::MemoryPageStore;
using cdx::SeekOutcome;

namespace
{

using Bytes = std::vector<std::uint8_t>;

// Writes consecutive bytes from `at` on. There is no bounds check: the buffer must already be
// large enough.
void put(Bytes &b, std::size_t at, std::initializer_list<int> values)
{
    for (int v : values)
        b[at++] = static_cast<std::uint8_t>(v);
}

// Copies the characters without a terminator; in the example image the zero-filled buffer supplies
// one where other bytes do not follow.
void putText(Bytes &b, std::size_t at, std::string_view text)
{
    std::memcpy(b.data() + at, text.data(), text.size());
}

// people.cdx: one tag USERNAME on USERNAME (C 10) over SMITH (1), SMALL (2), JONES (3).
Bytes examplePeopleCdx()
{
    // Six pages of 512 bytes, all zero to start with, so only the bytes that differ from zero are
    // put below. The last page, the tag's root, starts at 2560 and ends at 3072.
    Bytes b(3072, 0);
    put(b, 0x000,
        {0x00, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0A, 0x00, 0xE0, 0x01, 0x00, 0x04, 0x00, 0x02});
    putText(b, 0x014, "RCHB");
    put(b, 0x1F6, {0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00});
    put(b, 0x400,
        {0x03, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xDD, 0x01,
         0xFF, 0xFF, 0x00, 0x00, 0x0F, 0x0F, 0x10, 0x04, 0x04, 0x03, 0x00, 0x06, 0x20});
    putText(b, 0x5F8, "USERNAME");
    put(b, 0x600,
        {0x00, 0x0A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0A, 0x00, 0x60, 0x01, 0x00, 0x04, 0x00, 0x02});
    put(b, 0x7F6, {0x00, 0x00, 0x09, 0x00, 0x01, 0x00, 0x00, 0x00, 0x09, 0x00});
    putText(b, 0x800, "USERNAME");
    put(b, 0xA00, {0x03, 0x00, 0x03, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                   0xFF, 0xD2, 0x01, 0xFF, 0xFF, 0x00, 0x00, 0x0F, 0x0F, 0x10, 0x04,
                   0x04, 0x03, 0x03, 0x00, 0x50, 0x02, 0x00, 0x50, 0x01, 0x00, 0x52});
    // Key text is packed against the end of the page, the first key last: 0xBF3 plus 13 characters
    // is 0xC00, or 3072. SMITH follows SMALL in key order and shares "SM" with it, so only "ITH"
    // is stored.
    putText(b, 0xBF3, "ITHSMALLJONES");
    return b;
}

// Takes the bytes by value, so the opened index works on its own copy and later changes to the
// source do not reach it. A refused image is reported as a warning and comes back as null, which
// callers check before use.
std::unique_ptr<CdxIndex> openImage(Bytes bytes, std::size_t cachePages = 64)
{
    auto opened =
        CdxIndex::open(std::make_unique<MemoryPageStore>("t.cdx", std::move(bytes)), cachePages);
    if (!opened)
        qWarning("%s", opened.message().c_str());
    return opened ? std::move(opened).value() : nullptr;
}

// An empty index in memory. Failure to create it is not expected, so value() is taken without a
// check.
std::unique_ptr<CdxIndex> newIndex(std::size_t cachePages = 64)
{
    return std::move(CdxIndex::create(std::make_unique<MemoryPageStore>("t.cdx"), cachePages))
        .value();
}

// Holds for indexes made by openImage, newIndex or usersIndex, whose store is a MemoryPageStore;
// the cast is not checked. The reference follows later writes, so a test that needs the earlier
// state has to copy it.
const Bytes &imageOf(CdxIndex &index)
{
    return static_cast<MemoryPageStore &>(index.pager().store()).bytes();
}

// Record 100 gives "USER 3 NO 100", as 100 % 97 is 3. The record number at the end keeps the names
// distinct, while neighbouring records land far apart in key order, so inserts hit the whole tree
// and not just its end.
std::string nameKey(std::uint32_t recno)
{
    // Names sharing long prefixes, like a users table sorted by name.
    return "USER " + std::to_string(recno % 97) + " NO " + std::to_string(recno);
}

// An index with one tag (K = 30) over `records` records, built one insert at a time.
std::unique_ptr<CdxIndex> usersIndex(std::uint32_t records)
{
    // Failures here end the run with qFatal: this function returns an index, so QVERIFY, which
    // returns without a value, cannot be used in it.
    auto index = newIndex();
    const std::size_t tag = index->addTag("username", "username", "", 30).value();
    for (std::uint32_t r = 1; r <= records; ++r)
        if (Status s = index->tree(tag).insert(nameKey(r), r); !s)
            qFatal("%s", s.message().c_str());
    if (Status s = index->commit(); !s)
        qFatal("%s", s.message().c_str());
    return index;
}

// Collects key and record of each entry in index order, keys padded to the tag's length. An error
// ends the walk just as the last entry does, so callers compare the size or the whole list to
// notice one.
std::vector<std::pair<std::string, std::uint32_t>> walk(cdx::Tree &tree)
{
    std::vector<std::pair<std::string, std::uint32_t>> out;
    Cursor c;
    for (Result<bool> more = tree.first(c); more && *more; more = tree.next(c))
        out.emplace_back(c.key, c.recno);
    return out;
}

} // namespace

// Each test builds its own index and shares nothing with the others, so they can run alone or in
// any order. A slot named with _data supplies the rows for the slot of the same name without it.
class CdxIndexTest : public QObject
{
    Q_OBJECT

private slots:
    // The keys go in unsorted, and the image must still come out with JONES, SMALL, SMITH in key
    // order and with the same packing as the example.
    void writesTheWorkedExample()
    {
        auto index = newIndex();
        Result<std::size_t> tag = index->addTag("USERNAME", "USERNAME", "", 10);
        QVERIFY2(tag.isOk(), tag.message().c_str());
        cdx::Tree &tree = index->tree(*tag);
        QVERIFY(tree.insert("SMITH", 1).isOk());
        QVERIFY(tree.insert("SMALL", 2).isOk());
        QVERIFY(tree.insert("JONES", 3).isOk());
        QVERIFY(index->commit().isOk());

        Bytes expected = examplePeopleCdx();
        expected[11] = 1; // our change counter counts the commit
        const Bytes &written = imageOf(*index);
        // The sizes are compared first because the loop below reads `written` up to the size of
        // `expected`; QCOMPARE leaves the test when they differ.
        QCOMPARE(written.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (written[i] != expected[i])
                QFAIL(qPrintable(QString("byte 0x%1 is %2, expected %3")
                                     .arg(i, 0, 16)
                                     .arg(written[i])
                                     .arg(expected[i])));
        // The argument is the number of records in the table: a tag without a FOR expression must
        // hold one key for each.
        QVERIFY(index->check(3).isOk());
    }

    void readsTheWorkedExample()
    {
        auto index = openImage(examplePeopleCdx());
        QVERIFY(index);
        QCOMPARE(index->tagCount(), std::size_t(1));
        const CdxTagInfo &info = index->tagInfo(1);
        QCOMPARE(info.name, std::string("USERNAME"));
        QCOMPARE(info.keyExpression, std::string("USERNAME"));
        QCOMPARE(info.forExpression, std::string());
        QCOMPARE(info.keyLength, std::uint16_t(10));
        // 1536 is 0x600, where the example image puts the tag's header.
        QCOMPARE(info.headerOffset, 1536u);
        const auto order = walk(index->tree(1));
        QCOMPARE(order.size(), std::size_t(3));
        // Key order, not record order: JONES is record 3, SMALL 2 and SMITH 1. Keys are given back
        // padded with spaces to the key length of 10.
        QCOMPARE(order[0].second, 3u);
        QCOMPARE(order[2].first, std::string("SMITH     "));
        QVERIFY2(index->check(3).isOk(), index->check(3).message().c_str());
        // Four records, three keys: record 4 is not indexed.
        const Status missing = index->check(4);
        QVERIFY(!missing.isOk());
        QVERIFY2(QString::fromStdString(missing.message()).contains("3 keys for 4 records"),
                 missing.message().c_str());
    }

    void freeListOfAllOnesIsEmpty()
    {
        // The format's reference writes -1 for "no free page"; new pages then come from the end.
        Bytes bytes = examplePeopleCdx();
        // The free list's head is the four bytes at offset 4 of the file.
        cdx::putLe32(bytes.data() + 4, 0xFFFFFFFFu);
        auto index = openImage(bytes);
        QVERIFY(index);
        // 197 more keys are too many for the single leaf, so the tree has to ask for new pages.
        // Taking the -1 for a page offset would fail here or in the check.
        for (std::uint32_t r = 4; r <= 200; ++r)
            QVERIFY(index->tree(1).insert("NAME" + std::to_string(r), r).isOk());
        QVERIFY(index->commit().isOk());
        QVERIFY2(index->check(200).isOk(), index->check(200).message().c_str());
        // Growth shows that the pages were appended to the end of the file.
        QVERIFY(imageOf(*index).size() > bytes.size());
    }

    void tagDirectory()
    {
        auto index = newIndex();
        // The users table's tags, then two whose names are longer than ten characters.
        QCOMPARE(index->addTag("username", "username", "", 30).value(), std::size_t(1));
        QCOMPARE(index->addTag("group", "group", "", 12).value(), std::size_t(2));
        QCOMPARE(index->addTag("pagercomp", "pagercomp", "", 30).value(), std::size_t(3));
        QCOMPARE(index->addTag("Group_Unique", "GROUP", "", 16).value(), std::size_t(4));
        QCOMPARE(index->addTag("By_SentStatus", "MustSend+DDATE+DTIME", "", 23).value(),
                 std::size_t(5));
        // Names are cut to ten characters and folded to upper case, so this one becomes
        // GROUP_UNIQ, which the fourth tag already has.
        QVERIFY(!index->addTag("GROUP_UNIQUE_2", "GROUP", "", 16).isOk()); // same ten characters
        // Refused in turn: a name that starts with a digit, a name with a space, an empty key
        // expression, and a key length of 241.
        QVERIFY(!index->addTag("1st", "A", "", 1).isOk());
        QVERIFY(!index->addTag("with space", "A", "", 1).isOk());
        QVERIFY(!index->addTag("nokey", "", "", 1).isOk());
        QVERIFY(!index->addTag("toolong", "A", "", 241).isOk());
        QVERIFY(index->commit().isOk());

        auto reopened = openImage(imageOf(*index));
        QVERIFY(reopened);
        // Still five: the refused tags left nothing in the directory.
        QCOMPARE(reopened->tagCount(), std::size_t(5));
        // Numbered in creation order although the directory keeps them by name.
        QCOMPARE(reopened->tagInfo(1).name, std::string("USERNAME"));
        // By name, BY_SENTSTA would be first and GROUP_UNIQ third; they keep the numbers 5 and 4
        // that addTag gave them.
        QCOMPARE(reopened->tagInfo(4).name, std::string("GROUP_UNIQ"));
        QCOMPARE(reopened->tagInfo(5).name, std::string("BY_SENTSTA"));
        QCOMPARE(reopened->tagInfo(5).keyExpression, std::string("MustSend+DDATE+DTIME"));
        QCOMPARE(reopened->tagInfo(5).keyLength, std::uint16_t(23));
        QCOMPARE(reopened->findTag("Username"), std::optional<std::size_t>(1));
        QCOMPARE(reopened->findTag("group_uniq"), std::optional<std::size_t>(4));
        QCOMPARE(reopened->findTag("Group_Unique"), std::optional<std::size_t>(4));
        QCOMPARE(reopened->findTag("by_sentstatus"), std::optional<std::size_t>(5));
        // The searched name is cut to ten characters as well, but then has to match in full: a
        // shorter beginning of a tag's name finds nothing.
        QCOMPARE(reopened->findTag("BY_SENT"), std::nullopt);
        QCOMPARE(reopened->findTag(""), std::nullopt);
        // With no records, the five trees must be empty and still well formed.
        QVERIFY(reopened->check(0).isOk());
    }

    void manyTagsSplitTheDirectory()
    {
        // More tags than one directory leaf holds, added one by one and then re-indexed.
        const auto name = [](int i) {
            // Ten characters that share little with their neighbours, so that few fit a leaf.
            std::string n;
            // For i = 1 the letters are FXPHZRJB, and the two digits make it FXPHZRJB01. The
            // digits keep the names distinct, and the length of exactly ten means that none is
            // cut.
            for (int j = 0; j < 8; ++j)
                n += char('A' + (i * 31 + j * 17 + i * j) % 26);
            return n + char('0' + i / 10) + char('0' + i % 10);
        };
        auto index = newIndex();
        // The key length equals the tag's number, so a mix-up between tags shows in the comparison
        // below.
        for (int i = 1; i <= 60; ++i)
            QVERIFY(
                index->addTag(name(i), "F" + std::to_string(i), "", static_cast<std::uint16_t>(i))
                    .isOk());
        QVERIFY(index->commit().isOk());
        // The first pass reads the directory as grown by single additions, the second as written
        // by the rebuild at the end of the first.
        for (int pass = 0; pass < 2; ++pass) {
            auto reopened = openImage(imageOf(*index));
            QVERIFY(reopened);
            QCOMPARE(reopened->tagCount(), std::size_t(60));
            for (int i = 1; i <= 60; ++i) {
                QCOMPARE(reopened->findTag(name(i)), std::optional<std::size_t>(i));
                QCOMPARE(reopened->tagInfo(i).keyLength, std::uint16_t(i));
            }
            QVERIFY2(reopened->check(0).isOk(), reopened->check(0).message().c_str());
            // 1024 is the directory's root and 10 its key length. A root that is no leaf proves
            // that 60 names did not fit into one page, without which the test would show nothing
            // about splitting.
            QVERIFY(!reopened->pager().node(1024, 10).value()->leaf); // the directory split
            QVERIFY(index->rebuild(0, [](std::size_t, cdx::BulkBuilder &) { return Status::ok(); })
                        .isOk());
        }
    }

    void forExpressionIsKept()
    {
        auto index = newIndex();
        QVERIFY(index->addTag("LIVE", "USERNAME", ".NOT. DELETED()", 10).isOk());
        QVERIFY(index->commit().isOk());
        auto reopened = openImage(imageOf(*index));
        QCOMPARE(reopened->tagInfo(1).forExpression, std::string(".NOT. DELETED()"));
        // Byte 14 of the tag's header, which starts at 1536. The example tag, which has no FOR
        // expression, holds 0x60 there; the expression adds 0x08.
        QCOMPARE(imageOf(*index)[1536 + 14], std::uint8_t(0x68));
    }

    // The rows run over ADAMS (9), JONES (3 and 7), SMALL (2) and SMITH (1). Found means that the
    // entry starts with the searched text, After that the cursor is on the next greater key,
    // PastEnd that there is none.
    void seek_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("key");
        QTest::addColumn<quint32>("recno");
        const int found = int(SeekOutcome::Found), after = int(SeekOutcome::After),
                  end = int(SeekOutcome::PastEnd);
        QTest::newRow("exact key") << "SMALL" << found << "SMALL" << 2u;
        QTest::newRow("exact, padded") << "SMALL     " << found << "SMALL" << 2u;
        // Both SMALL and SMITH start with "SM"; the seek must stop at the first of them in key
        // order.
        QTest::newRow("prefix: first of equal keys") << "SM" << found << "SMALL" << 2u;
        QTest::newRow("duplicates: lowest record") << "JONES" << found << "JONES" << 3u;
        // "SMB" sorts after SMALL and before SMITH, and no key starts with it.
        QTest::newRow("between keys") << "SMB" << after << "SMITH" << 1u;
        QTest::newRow("before every key") << "AA" << after << "ADAMS" << 9u;
        // Key and record are not compared for this outcome, so they are left empty.
        QTest::newRow("past the end") << "Z" << end << "" << 0u;
        // The key length is 10, so the search is cut to SMALL and five spaces, which is the stored
        // key.
        QTest::newRow("longer than the key, cut") << "SMALL     XYZ" << found << "SMALL" << 2u;
        QTest::newRow("empty text matches the first") << "" << found << "ADAMS" << 9u;
    }

    void seek()
    {
        QFETCH(QString, search);
        QFETCH(int, outcome);
        QFETCH(QString, key);
        QFETCH(quint32, recno);
        auto index = newIndex();
        cdx::Tree &tree = index->tree(index->addTag("NAME", "NAME", "", 10).value());
        // JONES is entered twice with different records: equal keys are allowed and are ordered by
        // record number.
        for (auto [k, r] :
             {std::pair{"SMITH", 1u}, {"SMALL", 2u}, {"JONES", 3u}, {"JONES", 7u}, {"ADAMS", 9u}})
            QVERIFY(tree.insert(k, r).isOk());
        Cursor cursor;
        // A record number that no entry has, so that a cursor changed by a seek past the end would
        // be noticed.
        cursor.recno = 12345;
        Result<SeekOutcome> r = tree.seek(search.toStdString(), cursor);
        QVERIFY2(r.isOk(), r.message().c_str());
        QCOMPARE(int(*r), outcome);
        if (outcome == int(SeekOutcome::PastEnd)) {
            QCOMPARE(cursor.recno, 12345u); // untouched
            return;
        }
        // The rows give keys without padding; stored keys are filled with spaces to 10 characters.
        std::string padded = key.toStdString();
        padded.resize(10, ' ');
        QCOMPARE(cursor.key, padded);
        QCOMPARE(cursor.recno, recno);
    }

    // With 5000 keys of 30 characters a seek has to go down through inner pages instead of
    // searching a single leaf.
    void seekInDeepTree()
    {
        auto index = usersIndex(5000);
        cdx::Tree &tree = index->tree(1);
        QVERIFY2(index->check(5000).isOk(), index->check(5000).message().c_str());
        // "USER 1 NO 1" is also the beginning of "USER 1 NO 195", since 195 % 97 is 1. The padding
        // space sorts before a digit, so record 1 still comes first.
        for (std::uint32_t r : {1u, 77u, 2500u, 4999u, 5000u}) {
            Cursor c;
            QCOMPARE(tree.seek(nameKey(r), c).value(), SeekOutcome::Found);
            QCOMPARE(c.recno, r);
            // Stepping on and back from a found key.
            Cursor back = c;
            // next() gives false after the last key, so the step back is tried only where there
            // was a step on.
            if (tree.next(c).value())
                QVERIFY(tree.prev(c).value() && c.recno == r);
            QCOMPARE(back.recno, r);
        }
        Cursor c;
        // The space after the 5 keeps USER 50 to USER 59 from matching. Many records share this
        // beginning, so the test looks at the key found and not at its record.
        QCOMPARE(tree.seek("USER 5 ", c).value(), SeekOutcome::Found);
        QCOMPARE(c.key.substr(0, 7), std::string("USER 5 "));
    }

    void bulkBuildMatchesInserts()
    {
        auto incremental = usersIndex(3000);
        // The walk gives the pairs in index order, the order in which a bulk build needs them.
        const auto expected = walk(incremental->tree(1));
        QCOMPARE(expected.size(), std::size_t(3000));

        // Re-index: the same tag rebuilt from the sorted pairs, nothing else left in the file.
        QVERIFY(incremental
                    ->rebuild(3000,
                              [&](std::size_t tagNo, cdx::BulkBuilder &b) {
                                  if (tagNo != 1)
                                      return Status::error("unexpected tag");
                                  // The first pair refused ends the build, and its status is
                                  // handed back through rebuild.
                                  for (const auto &[key, recno] : expected)
                                      if (Status s = b.add(key, recno); !s)
                                          return s;
                                  return Status::ok();
                              })
                    .isOk());
        QVERIFY2(incremental->check(3000).isOk(), incremental->check(3000).message().c_str());
        QCOMPARE(walk(incremental->tree(1)), expected);
        QCOMPARE(incremental->tagInfo(1).name, std::string("USERNAME"));
        // 0 means an empty free list: the old pages are gone and not merely marked as free.
        QCOMPARE(incremental->pager().freeListHead(), 0u);
        const std::size_t rebuiltSize = imageOf(*incremental).size();

        // Bulk-built leaves are full: fewer pages than one insert at a time leaves behind.
        auto fresh = usersIndex(3000);
        QVERIFY(rebuiltSize < imageOf(*fresh).size());

        // A later insert into the bulk-built tree keeps every rule.
        QVERIFY(incremental->tree(1).insert(nameKey(1), 3001).isOk());
        QVERIFY(incremental->commit().isOk());
        QVERIFY(incremental->check(3001).isOk());
    }

    void removalsGiveBackPages()
    {
        auto index = usersIndex(3000);
        // Pages given back are linked into the free list and can still be part of the file, so the
        // file's size alone would not show them. The chain is followed from its head to the 0 that
        // ends it and taken off the total of 512-byte pages.
        const auto pagesInUse = [&] {
            std::size_t free = 0;
            for (std::uint32_t p = index->pager().freeListHead(); p != 0;
                 p = index->pager().nextFreePage(p).value())
                ++free;
            return imageOf(*index).size() / 512 - free;
        };
        const std::size_t full = pagesInUse();
        // Keeps every tenth record, 300 of 3000, spread over the whole tree, so that pages become
        // sparse instead of whole runs of them becoming empty.
        for (std::uint32_t r = 1; r <= 3000; ++r)
            if (r % 10 != 0)
                QVERIFY(index->tree(1).remove(nameKey(r), r).value());
        QVERIFY(index->commit().isOk());
        // No record count is given: 300 keys for 3000 records would count as an error.
        QVERIFY2(index->check().isOk(), index->check().message().c_str());
        QCOMPARE(walk(index->tree(1)).size(), std::size_t(300));
        // Sparse pages merge: without that, every page would stay in use holding a few keys.
        QVERIFY2(pagesInUse() * 2 < full,
                 qPrintable(QString("%1 of %2 pages still in use").arg(pagesInUse()).arg(full)));
    }

    void bulkBuildRefusesDisorder()
    {
        auto index = newIndex();
        const std::size_t tag = index->addTag("K", "K", "", 4).value();
        // The builder fills pages from left to right and cannot go back, so a key smaller than the
        // one before it must be refused. The callback's status becomes the result of fillTag.
        const Status s = index->fillTag(tag, 10, [](cdx::BulkBuilder &b) {
            if (Status first = b.add("BBBB", 1); !first)
                return first;
            return b.add("AAAA", 2);
        });
        QVERIFY(!s.isOk());
        QVERIFY(QString::fromStdString(s.message()).contains("out of order"));
        // Drops the half-built tag, which must not be committed.
        index->discard();
    }

    void fillTagKeepsTheRoot()
    {
        auto index = newIndex();
        const std::size_t tag = index->addTag("K", "K", "", 6).value();
        // Noted before the fill: the tag's header names the root by its offset, and the fill must
        // keep it even as the tree grows from one empty page to several levels.
        const std::uint32_t root = index->tree(tag).root();
        QVERIFY(index
                    ->fillTag(tag, 20000,
                              [](cdx::BulkBuilder &b) {
                                  for (std::uint32_t r = 1; r <= 20000; ++r) {
                                      char key[8];
                                      // Leading zeros make text order the same as number order:
                                      // "000009" comes before "000010", while "9" would come after
                                      // "10". Six digits and the terminator fit the 8 bytes.
                                      std::snprintf(key, sizeof key, "%06u", r);
                                      if (Status s = b.add(key, r); !s)
                                          return s;
                                  }
                                  return Status::ok();
                              })
                    .isOk());
        QVERIFY(index->commit().isOk());
        QCOMPARE(index->tree(tag).root(), root);
        // Checked on a second index over a copy of the bytes, so pages cached by the first cannot
        // hide something that was not written.
        auto reopened = openImage(imageOf(*index));
        QVERIFY2(reopened->check(20000).isOk(), reopened->check(20000).message().c_str());
        Cursor c;
        QCOMPARE(reopened->tree(1).seek("012345", c).value(), SeekOutcome::Found);
        QCOMPARE(c.recno, 12345u);
    }

    void twoOpensStayCoherent()
    {
        // Uses a real file, since two indexes must share the same bytes; each memory store has its
        // own.
        QTemporaryDir dir;
        const std::string path = dir.filePath("shared.cdx").toStdString();
        File writerFile = File::create(path).value();
        auto writer = std::move(CdxIndex::create(writerFile).value());
        QVERIFY(writer->addTag("NAME", "NAME", "", 30).isOk());
        QVERIFY(writer->commit().isOk());

        File readerFile = File::open(path).value();
        auto reader = std::move(CdxIndex::open(readerFile).value());
        Cursor c;
        // Finds no entry, and leaves the empty root in the reader's cache for the refresh below to
        // replace.
        QVERIFY(!reader->tree(1).first(c).value());
        // Nothing was committed since the reader opened the file, so there is nothing to reload.
        QCOMPARE(reader->refresh().value(), false);

        const std::uint32_t before = writer->changeCounter();
        for (std::uint32_t r = 1; r <= 2000; ++r)
            QVERIFY(writer->tree(1).insert(nameKey(r), r).isOk());
        QVERIFY(writer->commit().isOk());
        // The counter rises by one for the commit, not for each of the 2000 inserts. The reader
        // compares it to learn that its pages are old.
        QCOMPARE(writer->changeCounter(), before + 1);

        // The reader's cached empty root is stale until it refreshes.
        QCOMPARE(reader->refresh().value(), true);
        QCOMPARE(walk(reader->tree(1)).size(), std::size_t(2000));
        QVERIFY(reader->check(2000).isOk());

        // And the other way round, including a tag the reader adds.
        QVERIFY(reader->tree(1).remove(nameKey(5), 5).value());
        QVERIFY(reader->addTag("SECOND", "X", "", 4).isOk());
        QVERIFY(reader->commit().isOk());
        QCOMPARE(writer->refresh().value(), true);
        // Two tags show that refresh reads the directory again and not only the pages of known
        // trees.
        QCOMPARE(writer->tagCount(), std::size_t(2));
        QCOMPARE(walk(writer->tree(1)).size(), std::size_t(1999));
        // No record count here, as record 5 no longer has a key in the first tag.
        QVERIFY(writer->check().isOk());
    }

    void discardForgetsAChange()
    {
        auto index = usersIndex(100);
        // A copy and not a reference, because imageOf would otherwise follow the changes made
        // below.
        const Bytes before = imageOf(*index);
        QVERIFY(index->tree(1).insert("NEW", 101).isOk());
        QVERIFY(index->addTag("OTHER", "X", "", 4).isOk());
        index->discard();
        QCOMPARE(index->tagCount(), std::size_t(1));
        QCOMPARE(walk(index->tree(1)).size(), std::size_t(100));
        // With the changes discarded there is nothing to write, so the commit must leave every
        // byte as it was, the change counter included.
        QVERIFY(index->commit().isOk());
        QVERIFY(imageOf(*index) == before);
    }

    // An `at` of -1 leaves the bytes alone and only cuts. An empty complaint accepts whatever
    // message comes, as long as there is one.
    void damagedFilesRefused_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<quint32>("value"); // written little-endian, 4 bytes
        QTest::addColumn<int>("cut");       // bytes to cut off the end
        QTest::addColumn<QString>("complaint");
        // Offsets in the example: directory root 1024, tag header 1536, tag root 2560.
        QTest::newRow("not whole pages") << -1 << 0u << 100 << "not a whole number";
        // 3072 - 2048 leaves 1024 bytes: whole pages, but the directory's root would start right
        // at the end.
        QTest::newRow("too short") << -1 << 0u << 2048 << "too short";
        QTest::newRow("directory root past the end") << 0 << 8192u << 0 << "outside the file";
        // 1100 lies inside the file but is not a multiple of 512, so this is a different complaint
        // from the row above.
        QTest::newRow("directory root unaligned") << 0 << 1100u << 0 << "root offset";
        // The value is stored as 00 40 20 00. It turns the tag header's offset from 0x0600 into
        // 0x4000, which is 16384 and past the end, and keeps the 0x20 that follows.
        QTest::newRow("tag header past the end") << 0x418 << 0x00204000u << 0 << "tag header";
        QTest::newRow("tag root inside the header") << 0x600 << 512u << 0 << "outside the file";
        // The key length is the low half of the value, and the 0x60 above it is kept, so that the
        // length alone is wrong. In the next row 0xF1 is 241.
        QTest::newRow("tag key length 0") << 0x60C << 0x00600000u << 0 << "key length 0";
        QTest::newRow("tag key length 241") << 0x60C << 0x006000F1u << 0 << "key length 241";
        // Keeps the key length of 10 and clears the 0x60 that marks the tag as compact.
        QTest::newRow("not compact") << 0x60C << 0x0000000Au << 0 << "not a compact";
        // The expression's start becomes 0x0200, or 512, just past the 512 bytes that begin at
        // 0x800.
        QTest::newRow("key expression off the pool")
            << 0x7FC << 0x01FF0200u << 0 << "key expression";
        QTest::newRow("free list out of range") << 4 << 99999u << 0 << "free list";
        QTest::newRow("tag root is the directory root") << 0x600 << 1024u << 0 << "";
    }

    void damagedFilesRefused()
    {
        QFETCH(int, at);
        QFETCH(quint32, value);
        QFETCH(int, cut);
        QFETCH(QString, complaint);
        Bytes bytes = examplePeopleCdx();
        if (at >= 0)
            cdx::putLe32(bytes.data() + at, value);
        bytes.resize(bytes.size() - std::size_t(cut));
        auto opened = CdxIndex::open(std::make_unique<MemoryPageStore>("people.cdx", bytes));
        // Damage may be refused on opening or only by the check, and either counts. Without an
        // opened index the status of the failed opening is used.
        Status failure = opened ? opened.value()->check(3) : opened.status();
        if (failure.isOk() && opened) {
            // Some damage shows only when the tree is used.
            Cursor c;
            Result<bool> first = opened.value()->tree(1).first(c);
            failure = first ? Status::ok() : first.status();
        }
        QVERIFY2(!failure.isOk(), "damage not noticed");
        const QString message = QString::fromStdString(failure.message());
        // The message has to begin with the name given to the store, so that a user can tell which
        // file is damaged.
        QVERIFY2(message.startsWith("people.cdx: "), qPrintable(message));
        QVERIFY2(message.contains(complaint), qPrintable(message));
    }

    void damagedTreesRefused_data()
    {
        QTest::addColumn<int>("damage");
        QTest::addColumn<QString>("complaint");
        QTest::newRow("child points back to the root") << 0 << "";
        QTest::newRow("broken sibling link") << 1 << "sibling links";
        QTest::newRow("separator not the child's last key") << 2 << "not its last key";
        QTest::newRow("free page also in use") << 3 << "free page";
        QTest::newRow("free list loops") << 4 << "";
    }

    void damagedTreesRefused()
    {
        QFETCH(int, damage);
        QFETCH(QString, complaint);
        // 2000 keys give a root with children, which the damage below relies on; the check of
        // `leaf` makes sure of it before entries 0 and 1 are used.
        auto good = usersIndex(2000);
        Bytes bytes = imageOf(*good);
        const std::uint32_t root = good->tree(1).root();
        auto rootNode = good->pager().node(root, 30).value();
        QVERIFY(!rootNode->leaf);
        const std::uint32_t child0 = rootNode->entries[0].child;
        const std::uint32_t child1 = rootNode->entries[1].child;
        // The entries of an inner page begin 12 bytes after its start.
        const std::size_t firstEntry = root + 12;
        switch (damage) {
        case 0:
            // An entry holds the 30 key bytes, a 4-byte record number and the 4-byte child offset,
            // high byte first. The first child now is the root itself, so going down would never
            // reach a leaf.
            cdx::putBe32(bytes.data() + firstEntry + 30 + 4, root);
            break;
        case 1:
            // Offset 4 of a page holds a sibling link; the second child now names itself as its
            // neighbour.
            cdx::putLe32(bytes.data() + child1 + 4, child1);
            break;
        case 2:
            // An inner entry repeats the last key of its child. The names begin with "USER", so
            // "ASER" cannot be the last key of any page.
            bytes[firstEntry] = 'A';
            break;
        case 3:
            // Puts a page that the tree is using at the head of the free list. Left unnoticed, a
            // later insert could be given that page and overwrite its keys.
            cdx::putLe32(bytes.data() + 4, child0);
            break;
        case 4: {
            // The old size is the offset of the appended page, so it is taken before the resize.
            // Following the list never reaches 0, and the check has to notice this instead of
            // running on.
            const std::uint32_t page = static_cast<std::uint32_t>(bytes.size());
            bytes.resize(bytes.size() + 512, 0);
            cdx::putLe32(bytes.data() + page, page); // links to itself
            cdx::putLe32(bytes.data() + 4, page);
            break;
        }
        }
        // Opening succeeds for each of these: the headers are intact or plausible, and the damage
        // shows when the pages are followed.
        auto damaged = openImage(bytes);
        QVERIFY(damaged);
        const Status s = damaged->check(2000);
        QVERIFY2(!s.isOk(), "damage not noticed");
        QVERIFY2(QString::fromStdString(s.message()).contains(complaint), s.message().c_str());
        // Using the damaged tree fails cleanly too, or works where the damage is not in the way.
        Cursor c;
        // The body is empty on purpose: the walk only has to come to an end, by an error or after
        // the last key.
        for (Result<bool> more = damaged->tree(1).first(c); more && *more;
             more = damaged->tree(1).next(c)) {
        }
        (void)damaged->tree(1).insert("ZZZ", 2001);
        // Forgets whatever the insert changed before the index is destroyed.
        damaged->discard();
    }
};

// The tests need no application object or event loop. The moc file is included below because the
// class with Q_OBJECT is defined in this source file.
QTEST_APPLESS_MAIN(CdxIndexTest)
#include "CdxIndexTest.moc"
