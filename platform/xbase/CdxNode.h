#pragma once
// The node codec of the compound index: one 512-byte page to and from a decoded node.
//
// Interior nodes hold (key, record number, child) triples with full keys; each triple names the
// last (largest) key and record of its child's subtree. Leaf nodes hold (key, record number)
// pairs compressed into a table of bit-packed entries (record number, count of leading bytes
// shared with the previous key, count of trailing blanks) with the remaining key bytes packed
// downwards from the end of the page. Decoding treats every byte as hostile.

#include "platform/xbase/Status.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace xbase::cdx
{

inline constexpr std::size_t kPageSize = 512;
inline constexpr std::uint32_t kNoPage = 0xFFFFFFFFu;
inline constexpr std::uint16_t kMaxKeyLength = 240;

struct Entry {
    std::string key;         // exactly the tree's key length
    std::uint32_t recno = 0; // record number (in the tag directory: the tag header's offset)
    std::uint32_t child = 0; // interior nodes only: offset of the child page
};

struct Node {
    bool leaf = true;
    bool root = false;
    std::uint32_t left = kNoPage;
    std::uint32_t right = kNoPage;
    std::vector<Entry> entries;
    // A leaf read from or written to a page: the key bytes it stores (compressed), so that a
    // change of one entry can size the leaf without measuring every key again.
    std::optional<std::size_t> storedKeyBytes;
};

// Bit widths of a leaf's entries.
struct LeafLayout {
    std::uint8_t recnoBits = 0;
    std::uint8_t dupBits = 0;
    std::uint8_t trailBits = 0;
    std::uint8_t entryBytes = 0;
};

// The narrowest layout that holds key length `keyLength` and record numbers up to `maxRecno`
// (the widths other FoxPro-family writers choose).
LeafLayout leafLayoutFor(std::uint16_t keyLength, std::uint32_t maxRecno);

// How a leaf stores `key` after `previous` (empty for a node's first key): the count of leading
// bytes shared with it, the count of trailing blanks, and the bytes left to store.
struct KeyCompression {
    std::size_t shared = 0;
    std::size_t trailing = 0;
    std::size_t stored = 0;
};
KeyCompression compressKey(std::string_view previous, std::string_view key, bool firstInNode);

// Most entries an interior node of this key length holds.
std::size_t interiorCapacity(std::uint16_t keyLength);

// Bytes a leaf with these entries needs, header included; fits when <= kPageSize.
// `minRecno` widens the layout as if a record number that large were stored.
std::size_t leafBytes(std::span<const Entry> entries, std::uint16_t keyLength,
                      std::uint32_t minRecnoCapacity = 0);
bool leafFits(std::span<const Entry> entries, std::uint16_t keyLength,
              std::uint32_t minRecnoCapacity = 0);
// How many leading entries fit in one leaf together (at least one when there are any): the
// longest prefix for which leafFits() holds, found in one pass.
std::size_t leafPrefixThatFits(std::span<const Entry> entries, std::uint16_t keyLength);

// Decodes the page at file offset `pageOffset` of `fileName` (both only for messages).
Result<Node> decodeNode(std::span<const std::uint8_t, kPageSize> page, std::uint16_t keyLength,
                        std::string_view fileName, std::uint32_t pageOffset);

// The entries of a leaf page read in order without building a Node (a search that needs one
// entry), with every check decodeNode() makes.
class LeafReader
{
public:
    // Fails as decodeNode() does when the page is not a sound leaf. `knownSound`: this page,
    // unchanged, passed the checks with this key length before (they are skipped).
    static Result<LeafReader> open(std::span<const std::uint8_t, kPageSize> page,
                                   std::uint16_t keyLength, std::string_view fileName,
                                   std::uint32_t pageOffset, bool knownSound = false);
    bool root() const { return root_; }
    std::uint32_t right() const { return right_; }
    std::size_t count() const { return count_; }
    // Steps to the next entry; false past the last. key() and recno() describe it.
    bool next();
    std::string_view key() const { return {key_, keyLength_}; }
    std::uint32_t recno() const { return recno_; }
    // Page offset of the current entry's stored key bytes.
    std::size_t keyOffset() const { return keyEnd_; }
    // Leading bytes the current key has in common with the one before it (at least).
    std::size_t shared() const { return shared_; }

private:
    const std::uint8_t *page_ = nullptr;
    std::size_t keyLength_ = 0, count_ = 0, index_ = 0, keyEnd_ = kPageSize, shared_ = 0;
    unsigned bytes_ = 0, recnoBits_ = 0, dupBits_ = 0;
    std::uint32_t recnoMask_ = 0, dupMask_ = 0, trailMask_ = 0, right_ = kNoPage, recno_ = 0;
    bool root_ = false;
    char key_[kMaxKeyLength] = {};
};

// Inserting into a leaf page in place: the common change, which then moves only the entries
// from the insert position on instead of decoding and encoding the whole leaf.
enum class LeafInsert {
    Inserted,
    Duplicate, // (key, record) is in the leaf already
    NotInPlace // no room, a record number too wide for the layout, or the new entry would be
               // the leaf's last (its parent's entry changes): the caller rewrites the leaf
};
// `key` is exactly `keyLength` bytes. Fails as decodeNode() does when the page is not a sound
// leaf (`knownSound` as for LeafReader::open()); the page is unchanged unless the result is
// Inserted, and a sound leaf after it.
Result<LeafInsert> insertIntoLeaf(std::span<std::uint8_t, kPageSize> page, std::uint16_t keyLength,
                                  std::string_view key, std::uint32_t recno,
                                  std::string_view fileName, std::uint32_t pageOffset,
                                  bool knownSound = false);

// Encodes a node that fits (a bug otherwise: callers split first). Leaves are laid out for
// record numbers up to max(their largest record number, minRecnoCapacity).
void encodeNode(const Node &node, std::uint16_t keyLength, std::span<std::uint8_t, kPageSize> page,
                std::uint32_t minRecnoCapacity = 0);

// Order of keys: unsigned bytes over the full key, then the record number.
int compareKeys(std::string_view a, std::string_view b);
bool entryLess(const Entry &a, std::string_view key, std::uint32_t recno);

} // namespace xbase::cdx
