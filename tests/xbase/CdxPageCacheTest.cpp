// The page cache: bounded however much is read, changed pages held until flushed or discarded.

#include "platform/xbase/PageCache.h"

#include <QtTest>

using namespace xbase::cdx;

namespace
{

std::vector<std::uint8_t> numberedPages(std::uint32_t count)
{
    std::vector<std::uint8_t> bytes(std::size_t(count) * 512);
    for (std::uint32_t p = 0; p < count; ++p)
        bytes[std::size_t(p) * 512] = static_cast<std::uint8_t>(p);
    return bytes;
}

} // namespace

class CdxPageCacheTest : public QObject
{
    Q_OBJECT

private slots:
    void staysBoundedWhileReading()
    {
        MemoryPageStore store("c.cdx", numberedPages(2000));
        PageCache cache(store, 16);
        for (int round = 0; round < 2; ++round)
            for (std::uint32_t p = 0; p < 2000; ++p) {
                auto page = cache.read(p * 512);
                QVERIFY(page.isOk());
                QCOMPARE((**page)[0], static_cast<std::uint8_t>(p));
                QVERIFY(cache.cachedPages() <= 16);
            }
        QVERIFY(!cache.read(2000 * 512).isOk()); // past the end: an error, not a page
    }

    // A leaf's soundness is trusted only for the bytes and the key length it was checked with.
    void soundLeafMarkGoesWithTheBytes()
    {
        MemoryPageStore store("c.cdx", numberedPages(100));
        PageCache cache(store, 8);
        QVERIFY(cache.read(3 * 512).isOk());
        QVERIFY(!cache.knownSoundLeaf(3 * 512, 10));
        cache.noteSoundLeaf(3 * 512, 10);
        QVERIFY(cache.knownSoundLeaf(3 * 512, 10));
        QVERIFY(!cache.knownSoundLeaf(3 * 512, 20));
        QVERIFY(!cache.knownSoundLeaf(4 * 512, 10));

        cache.write(3 * 512, PageCache::Page{});
        QVERIFY(!cache.knownSoundLeaf(3 * 512, 10));

        cache.noteSoundLeaf(5 * 512, 10); // not cached: nothing to mark
        QVERIFY(cache.read(5 * 512).isOk());
        QVERIFY(!cache.knownSoundLeaf(5 * 512, 10));
        cache.noteSoundLeaf(5 * 512, 10);
        for (std::uint32_t p = 10; p < 30; ++p) // evicted, then read again
            QVERIFY(cache.read(p * 512).isOk());
        QVERIFY(cache.read(5 * 512).isOk());
        QVERIFY(!cache.knownSoundLeaf(5 * 512, 10));
    }

    void changedPagesWaitForTheFlush()
    {
        MemoryPageStore store("c.cdx", numberedPages(100));
        const std::vector<std::uint8_t> before = store.bytes();
        PageCache cache(store, 8);
        PageCache::Page changed{};
        for (std::uint32_t p = 0; p < 40; ++p) {
            changed[0] = static_cast<std::uint8_t>(200 + p);
            cache.write(p * 512, changed);
        }
        changed[0] = 0xEE;
        cache.write(100 * 512, changed); // a new page past the end
        // Reading many other pages evicts none of the changed ones, and writes nothing yet.
        for (std::uint32_t p = 40; p < 100; ++p)
            QVERIFY(cache.read(p * 512).isOk());
        QVERIFY(store.bytes() == before);
        QCOMPARE((*cache.read(7 * 512).value())[0], std::uint8_t(207));

        cache.discard();
        QVERIFY(!cache.hasDirtyPages());
        QCOMPARE((*cache.read(7 * 512).value())[0], std::uint8_t(7));
        QVERIFY(store.bytes() == before);

        changed[0] = 0x55;
        cache.write(3 * 512, changed);
        cache.write(100 * 512, changed);
        QVERIFY(cache.flush().isOk());
        QCOMPARE(store.bytes()[3 * 512], std::uint8_t(0x55));
        QCOMPARE(store.bytes().size(), std::size_t(101 * 512));
        QVERIFY(!cache.hasDirtyPages());
        QVERIFY(cache.cachedPages() <= 8);
    }
};

QTEST_APPLESS_MAIN(CdxPageCacheTest)
#include "CdxPageCacheTest.moc"
