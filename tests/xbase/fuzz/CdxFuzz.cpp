// Fuzz target for the compound-index reader: the input is a whole .cdx image. It is opened,
// checked, every tag walked both ways and sought, keys inserted and removed, the change committed
// or discarded; every step must either work or fail with a message, within bounds and in bounded
// time.

#include "platform/xbase/CdxIndex.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace xbase;

namespace
{

void require(bool holds)
{
    if (!holds)
        std::abort();
}

void walk(cdx::Tree &tree, std::size_t limit, bool forward)
{
    cdx::Cursor c;
    Result<bool> more = forward ? tree.first(c) : tree.last(c);
    for (std::size_t steps = 0; more && *more; ++steps) {
        require(steps <= limit); // a walk may not go round for ever
        require(c.key.size() == tree.keyLength());
        more = forward ? tree.next(c) : tree.prev(c);
    }
    if (!more)
        require(!more.message().empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    // A handful of cached pages, so eviction is part of every run.
    auto opened = CdxIndex::open(std::make_unique<cdx::MemoryPageStore>("fuzz.cdx", bytes), 8);
    if (!opened) {
        require(!opened.message().empty());
        return 0;
    }
    CdxIndex &index = **opened;
    (void)index.check(std::nullopt);
    // Each entry of a leaf takes at least three bytes of its page.
    const std::size_t limit = size / 3 + 1;
    for (std::size_t tagNo = 1; tagNo <= index.tagCount(); ++tagNo) {
        cdx::Tree &tree = index.tree(tagNo);
        walk(tree, limit, true);
        walk(tree, limit, false);
        cdx::Cursor c;
        for (const char *key : {"", "A", "M", "\xff\xff"})
            (void)tree.seek(key, c);
        const std::string key(tree.keyLength(), 'Q');
        if (tree.insert(key, 7).isOk())
            (void)tree.remove(key, 7);
        // Take out the first and last entries and put them back: splits, merges and frees
        // over whatever the file holds.
        for (const bool fromStart : {true, false}) {
            cdx::Cursor at;
            Result<bool> found = fromStart ? tree.first(at) : tree.last(at);
            if (found && *found) {
                Result<bool> removed = tree.remove(at.key, at.recno);
                if (removed && *removed)
                    (void)tree.insert(at.key, at.recno);
            }
        }
        if (tagNo % 2 == 1)
            (void)index.commit();
        else
            index.discard();
    }
    return 0;
}
