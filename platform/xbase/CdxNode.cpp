/*
 * Translates index pages to and from Node objects, walks a leaf without decoding it whole, and
 * inserts an entry into a leaf page in place. A leaf has a header, then a table of fixed-width
 * packed entries growing upwards, while the key bytes are packed downwards from the end of the
 * page, with the free space in between. An interior node is a plain array of key, record number
 * and child offset. compressKey() and leafLayoutFor() decide a leaf's size for the encoder and the
 * size functions alike, so what leafFits() accepts is what encodeNode() can write.
 * insertIntoLeaf() finds its place with a LeafReader and answers NotInPlace when the leaf has to
 * be handled by other means.
 */
#include "platform/xbase/CdxNode.h"

#include "platform/xbase/CdxEndian.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

namespace xbase::cdx
{

namespace
{

constexpr std::size_t kLeafHeader = 24;
constexpr std::size_t kInteriorHeader = 12;

// Shifting a 64-bit value by 64 is undefined, so the full width is answered separately.
// lowMask(16) is 0xFFFF and lowMask(0) is 0.
std::uint64_t lowMask(unsigned bits)
{
    return bits >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1;
}

// A leaf entry's bit-packed fields, little-endian over `bytes` bytes (1 to 8) at `q`, which lies
// in a page starting at `page`. One 8-byte load where the page has the bytes.
std::uint64_t entryBits(const std::uint8_t *page, const std::uint8_t *q, unsigned bytes)
{
    std::uint64_t v = 0;
    if (std::endian::native == std::endian::little && q + 8 <= page + kPageSize) {
        std::memcpy(&v, q, 8);
        // The load also picks up bytes of whatever follows the entry, so they are masked off: an
        // entry of 3 bytes keeps the low 24 bits. A full 8 bytes must skip the mask, as its shift
        // would be by 64.
        return bytes >= 8 ? v : v & ((std::uint64_t(1) << (8 * bytes)) - 1);
    }
    // Taken on big-endian machines, and for entries so close to the end of the page that an 8-byte
    // load would read past it.
    for (unsigned j = 0; j < bytes; ++j)
        v |= std::uint64_t(q[j]) << (8 * j);
    return v;
}

// Writes exactly `bytes` bytes, so the neighbouring entries in the table stay as they are.
void putEntryBits(std::uint8_t *q, unsigned bytes, std::uint64_t v)
{
    for (unsigned j = 0; j < bytes; ++j)
        q[j] = static_cast<std::uint8_t>(v >> (8 * j));
}

std::uint32_t maxRecno(std::span<const Entry> entries)
{
    std::uint32_t m = 0;
    for (const Entry &e : entries)
        m = std::max(m, e.recno);
    return m;
}

Status damaged(std::string_view fileName, std::uint32_t pageOffset, const std::string &what)
{
    return Status::error(std::string(fileName) + ": index node at offset " +
                         std::to_string(pageOffset) + " is damaged: " + what);
}

} // namespace

namespace
{

// Length of the common prefix of a and b, at most n bytes; eight bytes at a time.
std::size_t commonPrefix(const char *a, const char *b, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
            // The XOR is nonzero first at the first byte that differs. On a little-endian machine
            // that byte holds the lowest bits, so the trailing zeros count the equal bytes: a
            // difference in the third byte leaves 16 to 23 zeros, and dividing by 8 gives 2. On a
            // big-endian machine the leading zeros do the same.
            if constexpr (std::endian::native == std::endian::little)
                return i + static_cast<std::size_t>(std::countr_zero(x ^ y) / 8);
            else
                return i + static_cast<std::size_t>(std::countl_zero(x ^ y) / 8);
        }
    }
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

} // namespace

// Splits a key into bytes shared with the previous key, bytes to store and trailing blanks, which
// together make up the key's length. After "SMITH     ", the ten-byte key "SMYTHE    " has 4
// trailing blanks, shares "SM" and stores the 4 bytes "YTHE". A key of blanks alone stores
// nothing.
KeyCompression compressKey(std::string_view previous, std::string_view key, bool firstInNode)
{
    KeyCompression c;
    while (c.trailing < key.size() && key[key.size() - 1 - c.trailing] == ' ')
        ++c.trailing;
    if (!firstInNode) {
        // The shared prefix may run into the previous key's trailing blanks, never into this
        // key's own.
        const std::size_t limit = std::min(previous.size(), key.size() - c.trailing);
        // After "AB        ", the key "AB C      " has a limit of 4 and shares 3 bytes, the third
        // being a blank of the previous key, so only "C" is stored. The limit also keeps the
        // comparison inside both strings.
        c.shared = commonPrefix(previous.data(), key.data(), limit);
    }
    c.stored = key.size() - c.shared - c.trailing;
    return c;
}

// Picks the bit widths of a leaf entry so that record number, shared count and trailing count fill
// whole bytes. For keys of 10 bytes each count needs 4 bits; 3 bytes then leave 16 bits for record
// numbers up to 65535, and a record number of 70000 takes a fourth byte and gives 24 bits.
LeafLayout leafLayoutFor(std::uint16_t keyLength, std::uint32_t maxRecnoValue)
{
    const unsigned b = std::bit_width(unsigned(keyLength));
    unsigned bytes = b > 12 ? 5 : b > 8 ? 4 : 3;
    unsigned recnoBits = 8 * bytes - 2 * b;
    unsigned countBits = b;
    // Stops at 32 bits at the latest, which hold any record number.
    while (recnoBits < 32 && maxRecnoValue > lowMask(recnoBits)) {
        ++bytes;
        recnoBits += 8;
    }
    if (recnoBits > 32) {
        // The record mask has four bytes: the two counts take the bits left over.
        recnoBits = 32;
        // Happens when the widths step over 32. With 3-byte keys the record field goes 20, 28, 36;
        // at 5 bytes it is cut to 32, and the 8 bits left give each count 4. The widths still add
        // up to the entry size, which decodeNode() insists on.
        countBits = (8 * bytes - 32) / 2;
    }
    LeafLayout layout;
    layout.recnoBits = static_cast<std::uint8_t>(recnoBits);
    layout.dupBits = static_cast<std::uint8_t>(countBits);
    layout.trailBits = static_cast<std::uint8_t>(countBits);
    layout.entryBytes = static_cast<std::uint8_t>(bytes);
    return layout;
}

// Each row is the key plus 8 bytes, four for the record number and four for the child, so keys of
// 10 bytes take 18 bytes a row.
std::size_t interiorCapacity(std::uint16_t keyLength)
{
    return (kPageSize - kInteriorHeader) / (std::size_t(keyLength) + 8);
}

// Adds up what encodeNode() would write for the same arguments, so the two have to change
// together. The layout comes first because the largest record number sets the width of every
// entry. `minRecnoCapacity` asks for a field wide enough for larger numbers than the entries hold
// now. A key equal to its predecessor costs only its table entry.
std::size_t leafBytes(std::span<const Entry> entries, std::uint16_t keyLength,
                      std::uint32_t minRecnoCapacity)
{
    const LeafLayout layout =
        leafLayoutFor(keyLength, std::max(maxRecno(entries), minRecnoCapacity));
    std::size_t total = kLeafHeader;
    std::string_view previous;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        total += layout.entryBytes + compressKey(previous, entries[i].key, i == 0).stored;
        previous = entries[i].key;
    }
    return total;
}

bool leafFits(std::span<const Entry> entries, std::uint16_t keyLength,
              std::uint32_t minRecnoCapacity)
{
    return leafBytes(entries, keyLength, minRecnoCapacity) <= kPageSize;
}

std::size_t leafPrefixThatFits(std::span<const Entry> entries, std::uint16_t keyLength)
{
    // Adding an entry never shrinks a leaf (its key bytes add up, and the layout only widens with
    // a larger record number), so the first entry that overflows ends the prefix.
    std::uint32_t largest = 0;
    LeafLayout layout = leafLayoutFor(keyLength, 0);
    std::size_t keyBytes = 0;
    std::string_view previous;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Key bytes are summed apart from the table because a wider layout also makes the earlier
        // entries longer. With 10-byte keys, 49 entries take 147 bytes of table; if the fiftieth
        // brings record 65536, all fifty go to 4 bytes and the table takes 200.
        if (entries[i].recno > largest) {
            largest = entries[i].recno;
            layout = leafLayoutFor(keyLength, largest);
        }
        keyBytes += compressKey(previous, entries[i].key, i == 0).stored;
        previous = entries[i].key;
        // The first entry is accepted without a test, so a caller that splits a list by this
        // result gets at least one entry each time, unless the list is empty.
        if (i > 0 && kLeafHeader + (i + 1) * layout.entryBytes + keyBytes > kPageSize)
            return i;
    }
    return entries.size();
}

// Unpacks a page and checks each count, width and offset before using it, so that a damaged page
// gives an error and not a read outside the page. The key length is not stored in the node; the
// caller has to pass the one of the tree the page belongs to.
Result<Node> decodeNode(std::span<const std::uint8_t, kPageSize> page, std::uint16_t keyLength,
                        std::string_view fileName, std::uint32_t pageOffset)
{
    const std::uint8_t *p = page.data();
    const std::uint16_t attributes = getLe16(p);
    if (attributes > 3)
        return damaged(fileName, pageOffset, "attribute " + std::to_string(attributes));
    if (keyLength == 0 || keyLength > kMaxKeyLength)
        return damaged(fileName, pageOffset, "key length " + std::to_string(keyLength));

    Node node;
    node.leaf = (attributes & 2) != 0;
    node.root = (attributes & 1) != 0;
    node.left = getLe32(p + 4);
    node.right = getLe32(p + 8);
    const std::size_t count = getLe16(p + 2);
    const std::size_t k = keyLength;

    if (!node.leaf) {
        // A leaf may be empty, as the root of a new tag is, but an interior node without entries
        // would lead nowhere.
        if (count == 0)
            return damaged(fileName, pageOffset, "interior node without entries");
        if (count > interiorCapacity(keyLength))
            return damaged(fileName, pageOffset,
                           std::to_string(count) + " entries do not fit a node with keys of " +
                               std::to_string(k) + " bytes");
        node.entries.resize(count);
        const std::uint8_t *q = p + kInteriorHeader;
        for (Entry &e : node.entries) {
            e.key.assign(reinterpret_cast<const char *>(q), k);
            // The numbers in interior rows are big-endian, unlike the little-endian ones in the
            // page header and the leaf table.
            e.recno = getBe32(q + k);
            e.child = getBe32(q + k + 4);
            q += k + 8;
        }
        return node;
    }

    const std::size_t freeField = getLe16(p + 12);
    const std::uint32_t recnoMask = getLe32(p + 14);
    const unsigned dupMask = p[18], trailMask = p[19];
    const unsigned recnoBits = p[20], dupBits = p[21], trailBits = p[22], bytes = p[23];
    // The entry size must be 1 to 8 bytes because entryBits() returns 64 bits at most, and the
    // counts are held to 8 bits because their masks have one byte each in the header.
    if (bytes == 0 || bytes > 8 || recnoBits + dupBits + trailBits != 8 * bytes || recnoBits > 32 ||
        dupBits > 8 || trailBits > 8)
        return damaged(fileName, pageOffset,
                       "entry widths " + std::to_string(recnoBits) + "/" + std::to_string(dupBits) +
                           "/" + std::to_string(trailBits) + " do not make " +
                           std::to_string(bytes) + " bytes");
    if (recnoMask != lowMask(recnoBits) || dupMask != lowMask(dupBits) ||
        trailMask != lowMask(trailBits))
        return damaged(fileName, pageOffset, "entry masks do not match their widths");
    // Checked before the loop so that reading the table needs no test for each entry.
    if (kLeafHeader + count * bytes > kPageSize)
        return damaged(fileName, pageOffset, std::to_string(count) + " entries overrun the page");

    node.entries.resize(count);
    std::size_t keyEnd = kPageSize;
    const std::size_t tableEnd = kLeafHeader + count * bytes;
    std::size_t used = kLeafHeader;
    char key[kMaxKeyLength];
    bool ours = true;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t *q = p + kLeafHeader + i * bytes;
        const std::uint64_t v = entryBits(p, q, bytes);
        Entry &e = node.entries[i];
        e.recno = static_cast<std::uint32_t>(v & recnoMask);
        std::size_t d = (v >> recnoBits) & dupMask;
        const std::size_t t = (v >> (recnoBits + dupBits)) & trailMask;
        if (i == 0)
            d = 0; // nothing to share with; other writers leave garbage here
        // Without this the unsigned subtraction below would wrap to a huge length.
        if (d + t > k)
            return damaged(fileName, pageOffset,
                           "key " + std::to_string(i + 1) + " claims " + std::to_string(d) +
                               " shared and " + std::to_string(t) + " trailing bytes of " +
                               std::to_string(k));
        const std::size_t stored = k - d - t;
        // Written as an addition because keyEnd - stored could wrap. Key bytes may reach down to
        // the end of the table but not into it.
        if (keyEnd < tableEnd + stored)
            return damaged(fileName, pageOffset, "key bytes overlap the entry table");
        keyEnd -= stored;
        // Whether this writer compressed as ours does (all trailing blanks, the longest shared
        // prefix short of them): only then do the stored bytes size the leaf for our encoder.
        const std::uint8_t *fresh = p + keyEnd;
        // `key` still holds the previous entry here, so this test must come before the copy below.
        // If the first stored byte equals the previous key's byte at that position, the shared
        // prefix could have been longer: after "SMITH", an entry sharing 1 byte and storing "MYTH"
        // is such a case.
        if (i > 0 && stored > 0 && static_cast<std::uint8_t>(key[d]) == fresh[0])
            ours = false;
        // A blank just before the counted trailing blanks means that the writer did not count them
        // all. With nothing stored that byte is the last shared one, and d is then at least 1
        // because d + t equals k and t is smaller.
        if (t < k &&
            (stored > 0 ? fresh[stored - 1] : static_cast<std::uint8_t>(key[d - 1])) == ' ')
            ours = false;
        // Built in place over the previous key's first d bytes, then copied once.
        std::memcpy(key + d, p + keyEnd, stored);
        std::memset(key + d + stored, ' ', t);
        e.key.assign(key, k);
        used += bytes + stored;
    }
    // The free space in the header must agree with the sum over the entries, since
    // insertIntoLeaf() finds the start of the key bytes from it.
    if (freeField != kPageSize - used)
        return damaged(fileName, pageOffset,
                       "free space " + std::to_string(freeField) + " should be " +
                           std::to_string(kPageSize - used));
    if (ours)
        node.storedKeyBytes = used - kLeafHeader - count * bytes;
    return node;
}

// Prepares a walk over the page's own bytes: the reader keeps a pointer, so the page must stay in
// place and unchanged while it is used. With `knownSound` the caller vouches for the entry table,
// and only the attributes and the key length are tested.
Result<LeafReader> LeafReader::open(std::span<const std::uint8_t, kPageSize> page,
                                    std::uint16_t keyLength, std::string_view fileName,
                                    std::uint32_t pageOffset, bool knownSound)
{
    const std::uint8_t *p = page.data();
    const std::uint16_t attributes = getLe16(p);
    if (attributes > 3 || (attributes & 2) == 0 || keyLength == 0 || keyLength > kMaxKeyLength) {
        // Not a leaf, or damaged: decoding says which, in its words.
        Result<Node> decoded = decodeNode(page, keyLength, fileName, pageOffset);
        if (!decoded)
            return decoded.status();
        return damaged(fileName, pageOffset, "not a leaf");
    }
    LeafReader r;
    r.page_ = p;
    r.keyLength_ = keyLength;
    r.root_ = (attributes & 1) != 0;
    r.right_ = getLe32(p + 8);
    r.count_ = getLe16(p + 2);
    r.recnoMask_ = getLe32(p + 14);
    r.dupMask_ = p[18];
    r.trailMask_ = p[19];
    r.recnoBits_ = p[20];
    r.dupBits_ = p[21];
    const unsigned trailBits = p[22];
    r.bytes_ = p[23];
    if (knownSound)
        return r;
    const std::size_t freeField = getLe16(p + 12);
    // Every check of decodeNode(), in one pass over the entry table.
    bool sound = r.bytes_ != 0 && r.bytes_ <= 8 &&
                 r.recnoBits_ + r.dupBits_ + trailBits == 8 * r.bytes_ && r.recnoBits_ <= 32 &&
                 r.dupBits_ <= 8 && trailBits <= 8 && r.recnoMask_ == lowMask(r.recnoBits_) &&
                 r.dupMask_ == lowMask(r.dupBits_) && r.trailMask_ == lowMask(trailBits) &&
                 kLeafHeader + r.count_ * r.bytes_ <= kPageSize;
    std::size_t keyEnd = kPageSize, used = kLeafHeader;
    const std::size_t tableEnd = kLeafHeader + r.count_ * r.bytes_;
    // `sound` is tested first in each round, so the table is not read at all if the widths or the
    // count were wrong. After a bad entry the sums may have wrapped, but the loop ends and they
    // are not used again.
    for (std::size_t i = 0; sound && i < r.count_; ++i) {
        const std::uint8_t *q = p + kLeafHeader + i * r.bytes_;
        const std::uint64_t v = entryBits(p, q, r.bytes_);
        const std::size_t d = i == 0 ? 0 : (v >> r.recnoBits_) & r.dupMask_;
        const std::size_t t = (v >> (r.recnoBits_ + r.dupBits_)) & r.trailMask_;
        sound = d + t <= keyLength && keyEnd >= tableEnd + (keyLength - d - t);
        keyEnd -= keyLength - d - t;
        used += r.bytes_ + keyLength - d - t;
    }
    // This pass only finds out that something is wrong. The full decoder then runs over the same
    // page to put the fault into words, which costs time only for damaged pages.
    if (!sound || freeField != kPageSize - used) {
        Result<Node> decoded = decodeNode(page, keyLength, fileName, pageOffset);
        if (!decoded)
            return decoded.status();
        return damaged(fileName, pageOffset, "unreadable leaf");
    }
    return r;
}

// Steps to the next entry and rebuilds its key in key_, over the bytes the previous entry left
// there. Entries can therefore only be read from the first one onwards, none skipped. The lengths
// are not checked again: open() did that, or its caller vouched for them.
bool LeafReader::next()
{
    if (index_ >= count_)
        return false;
    const std::uint8_t *q = page_ + kLeafHeader + index_ * bytes_;
    const std::uint64_t v = entryBits(page_, q, bytes_);
    recno_ = static_cast<std::uint32_t>(v & recnoMask_);
    const std::size_t d = index_ == 0 ? 0 : (v >> recnoBits_) & dupMask_;
    const std::size_t t = (v >> (recnoBits_ + dupBits_)) & trailMask_;
    const std::size_t stored = keyLength_ - d - t;
    keyEnd_ -= stored;
    shared_ = d;
    // The first d bytes are the previous key's, already in place. Most keys store a few bytes
    // and have few trailing blanks: copied here rather than through library calls.
    if (stored <= 16) {
        for (std::size_t i = 0; i < stored; ++i)
            key_[d + i] = static_cast<char>(page_[keyEnd_ + i]);
    } else {
        std::memcpy(key_ + d, page_ + keyEnd_, stored);
    }
    if (t > 0)
        std::memset(key_ + d + stored, ' ', t);
    ++index_;
    return true;
}

// Changes the page only when it returns Inserted: all tests come before the first write, so after
// Duplicate, NotInPlace or an error the page is as it was. The reader and the page are the same
// memory, so the reader is not used once the bytes start to move.
Result<LeafInsert> insertIntoLeaf(std::span<std::uint8_t, kPageSize> page, std::uint16_t keyLength,
                                  std::string_view key, std::uint32_t recno,
                                  std::string_view fileName, std::uint32_t pageOffset,
                                  bool knownSound)
{
    Result<LeafReader> reader = LeafReader::open(page, keyLength, fileName, pageOffset, knownSound);
    if (!reader)
        return reader.status();
    assert(key.size() == keyLength);
    std::uint8_t *p = page.data();
    const std::size_t k = keyLength, count = reader->count();
    const unsigned bytes = p[23], recnoBits = p[20], dupBits = p[21];
    const std::uint64_t dupMask = p[18], trailMask = p[19];
    // A record number above the mask would need a wider field, and with it a new table for the
    // whole leaf.
    if (recno > getLe32(p + 14))
        return LeafInsert::NotInPlace;

    // The slot: the first entry not before (key, recno). `above` is where the key bytes of the
    // entry before it begin (keys are packed downwards from the end of the page).
    char previous[kMaxKeyLength];
    std::size_t at = 0, above = kPageSize;
    int order = 1;
    while (reader->next()) {
        order = compareKeys(reader->key(), key);
        if (order > 0 || (order == 0 && reader->recno() >= recno))
            break;
        // The reader reuses its key buffer, so the predecessor's key has to be copied before the
        // next step overwrites it.
        std::memcpy(previous, reader->key().data(), k);
        above = reader->keyOffset();
        ++at;
    }
    // The new entry would come last, or the leaf is empty. The code below works on the entry after
    // the slot, so there has to be one.
    if (at == count)
        return LeafInsert::NotInPlace;
    if (order == 0 && reader->recno() == recno)
        return LeafInsert::Duplicate;

    const KeyCompression fresh =
        compressKey(std::string_view(previous, at > 0 ? k : 0), key, at == 0);
    // The entry after the slot is now compressed against the new key, which shares at least as
    // much with it as its old predecessor did (keys are in order): it loses leading bytes.
    std::uint8_t *const nextBits = p + kLeafHeader + at * bytes;
    const std::uint64_t next = entryBits(p, nextBits, bytes);
    const std::size_t nextTrail = (next >> (recnoBits + dupBits)) & trailMask;
    const std::size_t nextShared = at == 0 ? 0 : (next >> recnoBits) & dupMask;
    const std::size_t nextStart = reader->keyOffset();
    const std::size_t nextStored = above - nextStart;
    // The limit leaves out the next key's own trailing blanks, as compressKey() does, so its
    // trailing count stays valid. Take "SMYTH" going between "SMITH" and "SMYTHE", padded to ten
    // bytes: it stores "YTH", while "SMYTHE" now shares 5 bytes in place of 2 and keeps only "E".
    // The key bytes do not grow at all, just the table.
    const std::size_t nextSharedNow = commonPrefix(key.data(), reader->key().data(), k - nextTrail);
    // The counts must fit the widths this page already has. The last test keeps the subtraction
    // below from wrapping if the next entry would share less than before.
    if (fresh.shared > dupMask || fresh.trailing > trailMask || nextSharedNow > dupMask ||
        nextSharedNow < nextShared)
        return LeafInsert::NotInPlace;
    const std::size_t dropped = nextSharedNow - nextShared;

    const std::size_t freeBytes = getLe16(p + 12);
    // Start of the packed key bytes: header, table and free space lie below it.
    const std::size_t keyLow = kLeafHeader + count * bytes + freeBytes;
    const std::size_t used = kPageSize - freeBytes;
    if (used + bytes + fresh.stored > kPageSize + dropped)
        return LeafInsert::NotInPlace;
    const std::size_t usedNow = used + bytes + fresh.stored - dropped;

    // Below `above`: the new key's bytes, the rest of the next entry's, then the later entries'.
    std::uint8_t moved[kPageSize];
    // Old and new positions overlap, so the key bytes from the lowest up to `above` are copied
    // aside first. Those at `above` and higher belong to entries before the slot and stay put.
    std::memcpy(moved, p + keyLow, above - keyLow);
    std::size_t to = above - fresh.stored;
    std::memcpy(p + to, key.data() + fresh.shared, fresh.stored);
    const std::size_t nextKept = nextStored - dropped;
    to -= nextKept;
    // The bytes that are now shared are the first ones of the stored part, so the copy starts
    // `dropped` bytes into it.
    std::memcpy(p + to, moved + (nextStart + dropped - keyLow), nextKept);
    to -= nextStart - keyLow;
    // Entries after the next one keep their bytes unchanged, because the full key each is
    // compressed against is still the same; they only move.
    std::memcpy(p + to, moved, nextStart - keyLow);

    // Opens a gap of one entry in the table. The space test above made sure that the longer table
    // ends at or below `to`, so it does not run into the key bytes just placed.
    std::memmove(nextBits + bytes, nextBits, (count - at) * bytes);
    const unsigned trailShift = recnoBits + dupBits;
    putEntryBits(nextBits, bytes,
                 std::uint64_t(recno) | (std::uint64_t(fresh.shared) << recnoBits) |
                     (std::uint64_t(fresh.trailing) << trailShift));
    // The next entry keeps its record number and trailing count; only its shared count changes.
    // Its old bits were read into `next` before the table moved.
    const std::uint64_t nextRecno = next & lowMask(recnoBits);
    putEntryBits(nextBits + bytes, bytes,
                 nextRecno | (std::uint64_t(nextSharedNow) << recnoBits) |
                     (std::uint64_t(nextTrail) << trailShift));
    const std::size_t tableEnd = kLeafHeader + (count + 1) * bytes;
    // Clears what the moved bytes left behind. The gap is exactly the free space recorded below,
    // and it may be empty.
    std::memset(p + tableEnd, 0, to - tableEnd);
    putLe16(p + 2, static_cast<std::uint16_t>(count + 1));
    putLe16(p + 12, static_cast<std::uint16_t>(kPageSize - usedNow));
    return LeafInsert::Inserted;
}

// Writes a whole page from a node and reports no failure: the caller must make sure that it fits,
// for a leaf with leafFits() and the same `minRecnoCapacity`. The asserts test this in debug
// builds only. Keys must all have the length `keyLength`, and a leaf's must be in order for the
// shared prefixes to be worth anything.
void encodeNode(const Node &node, std::uint16_t keyLength, std::span<std::uint8_t, kPageSize> page,
                std::uint32_t minRecnoCapacity)
{
    std::uint8_t *p = page.data();
    // The page starts as zeros, so the free space does not carry bytes of the buffer's earlier
    // contents into the file.
    std::memset(p, 0, kPageSize);
    const std::size_t k = keyLength;
    putLe16(p, static_cast<std::uint16_t>((node.leaf ? 2 : 0) | (node.root ? 1 : 0)));
    putLe16(p + 2, static_cast<std::uint16_t>(node.entries.size()));
    putLe32(p + 4, node.left);
    putLe32(p + 8, node.right);

    if (!node.leaf) {
        assert(node.entries.size() <= interiorCapacity(keyLength));
        std::uint8_t *q = p + kInteriorHeader;
        for (const Entry &e : node.entries) {
            assert(e.key.size() == k);
            std::memcpy(q, e.key.data(), k);
            putBe32(q + k, e.recno);
            putBe32(q + k + 4, e.child);
            q += k + 8;
        }
        return;
    }

    // The widths depend on the largest record number in the node, so they are settled before the
    // first entry is packed.
    const LeafLayout layout =
        leafLayoutFor(keyLength, std::max(maxRecno(node.entries), minRecnoCapacity));
    const unsigned bytes = layout.entryBytes;
    putLe32(p + 14, static_cast<std::uint32_t>(lowMask(layout.recnoBits)));
    p[18] = static_cast<std::uint8_t>(lowMask(layout.dupBits));
    p[19] = static_cast<std::uint8_t>(lowMask(layout.trailBits));
    p[20] = layout.recnoBits;
    p[21] = layout.dupBits;
    p[22] = layout.trailBits;
    p[23] = layout.entryBytes;

    std::size_t keyEnd = kPageSize;
    std::size_t used = kLeafHeader;
    std::string_view previous;
    for (std::size_t i = 0; i < node.entries.size(); ++i) {
        const Entry &e = node.entries[i];
        assert(e.key.size() == k);
        const std::string_view key = e.key;
        const KeyCompression c = compressKey(previous, key, i == 0);
        const std::size_t d = c.shared, t = c.trailing, stored = c.stored;
        assert(keyEnd >= kLeafHeader + node.entries.size() * bytes + stored);
        keyEnd -= stored;
        std::memcpy(p + keyEnd, key.data() + d, stored);
        // The record number takes the lowest bits, then the shared count, then the trailing count.
        // With widths 16/4/4, record 7 sharing 2 bytes with 4 trailing blanks gives 0x420007,
        // stored as the bytes 07 00 42.
        const std::uint64_t v = std::uint64_t(e.recno) | (std::uint64_t(d) << layout.recnoBits) |
                                (std::uint64_t(t) << (layout.recnoBits + layout.dupBits));
        putEntryBits(p + kLeafHeader + i * bytes, bytes, v);
        used += bytes + stored;
        previous = key;
    }
    putLe16(p + 12, static_cast<std::uint16_t>(kPageSize - used));
}

// Compares bytes as unsigned values, whatever the sign of char, and puts a key before any longer
// one that starts with it: "AB" comes before "AB ". Empty views skip memcmp(), since their data
// pointer may be null.
int compareKeys(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    if (n > 0) {
        if (const int c = std::memcmp(a.data(), b.data(), n); c != 0)
            return c < 0 ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Orders entries by key and, among equal keys, by record number, the same order in which
// insertIntoLeaf() looks for its slot. Key "A" with record 5 comes before key "A" with record 9,
// and an entry is not less than itself.
bool entryLess(const Entry &a, std::string_view key, std::uint32_t recno)
{
    const int c = compareKeys(a.key, key);
    return c < 0 || (c == 0 && a.recno < recno);
}

} // namespace xbase::cdx
