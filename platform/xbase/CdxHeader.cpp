/*
 * Converts a tree header between its 1024 bytes on disk and a TreeHeader. Decoding tests the
 * fields that later reads depend on and names the first bad one in its error; encoding clears the
 * whole block and fills it in. The first page holds the fixed fields, and the second holds the key
 * and FOR texts, found through position and length pairs at the end of the first. A directory
 * header carries no expressions, so both directions treat its pool as empty. decodeFileStamp()
 * reads just the free list and change counter, from the same offsets as the full decoder.
 */
#include "platform/xbase/CdxHeader.h"

#include "platform/xbase/CdxEndian.h"
#include "platform/xbase/CdxNode.h"

#include <algorithm>
#include <cstring>

namespace xbase::cdx
{

namespace
{

constexpr std::size_t kPoolSize = 512;

Status damaged(std::string_view fileName, std::uint32_t offset, const std::string &what)
{
    return Status::error(std::string(fileName) + ": index header at offset " +
                         std::to_string(offset) + " is damaged: " + what);
}

// Text at pool[position, position + length) up to its first NUL; nullopt when out of the pool.
bool poolText(const std::uint8_t *pool, std::size_t position, std::size_t length, std::string &out)
{
    // Testing the position first keeps the subtraction from wrapping below zero. Position 500 with
    // length 20 is refused, since only 12 bytes remain.
    if (position > kPoolSize || length > kPoolSize - position)
        return false;
    const auto *begin = reinterpret_cast<const char *>(pool + position);
    const auto *end = std::find(begin, begin + length, '\0');
    out.assign(begin, end);
    return true;
}

} // namespace

Result<TreeHeader> decodeTreeHeader(std::span<const std::uint8_t, kHeaderSize> bytes,
                                    bool isDirectory, std::string_view fileName,
                                    std::uint32_t offset)
{
    const std::uint8_t *p = bytes.data();
    TreeHeader h;
    h.isDirectory = isDirectory;
    h.root = getLe32(p);
    h.freeList = getLe32(p + 4);
    h.changeCounter = getBe32(p + 8);
    h.keyLength = getLe16(p + 12);
    h.options = p[14];
    h.sortOrder = getLe16(p + 502);
    if (h.keyLength == 0 || h.keyLength > kMaxKeyLength)
        return damaged(fileName, offset, "key length " + std::to_string(h.keyLength));
    if (isDirectory && h.keyLength != kDirectoryKeyLength)
        return damaged(fileName, offset,
                       "tag names of " + std::to_string(h.keyLength) + " bytes instead of 10");
    // Tests just the one bit, so other options may be set beside it: 0x60 and 0xE0 both pass.
    if ((h.options & kOptionCompact) == 0)
        return damaged(fileName, offset,
                       "not a compact index (options " + std::to_string(h.options) + ")");
    if (p[15] != 1)
        return damaged(fileName, offset, "signature " + std::to_string(p[15]));
    // Nodes start on page boundaries, so a root offset that is not a multiple of the page size
    // cannot be right.
    if (h.root % kPageSize != 0)
        return damaged(fileName, offset, "root offset " + std::to_string(h.root));
    // The expression fields and the pool are left unread for the directory, and both expressions
    // stay empty.
    if (isDirectory)
        return h;

    const std::uint8_t *pool = p + kPageSize;
    const std::size_t forPos = getLe16(p + 504), forLen = getLe16(p + 506);
    const std::size_t keyPos = getLe16(p + 508), keyLen = getLe16(p + 510);
    if (!poolText(pool, keyPos, keyLen, h.keyExpression))
        return damaged(fileName, offset, "key expression lies outside the header");
    if (h.keyExpression.empty())
        return damaged(fileName, offset, "empty key expression");
    // A writer that leaves the FOR position unset puts the FOR text right after the key's.
    if (!poolText(pool, forPos == 0 && keyLen > 0 ? keyPos + keyLen : forPos, forLen,
                  h.forExpression))
        return damaged(fileName, offset, "FOR expression lies outside the header");
    if (forLen == 0)
        h.forExpression.clear();
    return h;
}

Status encodeTreeHeader(const TreeHeader &h, std::span<std::uint8_t, kHeaderSize> bytes,
                        std::string_view fileName)
{
    // Lengths include the closing NUL, so an absent FOR expression still takes one byte. The two
    // texts together can hold 510 characters, and the error below subtracts the two NULs again.
    const std::size_t keyLen = h.isDirectory ? 1 : h.keyExpression.size() + 1;
    const std::size_t forLen = h.isDirectory ? 1 : h.forExpression.size() + 1;
    if (keyLen + forLen > kPoolSize)
        return Status::error(std::string(fileName) + ": key and FOR expressions are " +
                             std::to_string(keyLen + forLen - 2) +
                             " characters long, more than an index header holds");
    std::uint8_t *p = bytes.data();
    std::memset(p, 0, kHeaderSize);
    putLe32(p, h.root);
    // These two fields have a meaning only in the directory header, so a tag's header gets zeros
    // whatever the struct holds.
    putLe32(p + 4, h.isDirectory ? h.freeList : 0);
    putBe32(p + 8, h.isDirectory ? h.changeCounter : 0);
    putLe16(p + 12, h.keyLength);
    p[14] = h.options;
    p[15] = 1;
    putLe16(p + 16, static_cast<std::uint16_t>(kHeaderSize));
    putLe16(p + 18, static_cast<std::uint16_t>(kPageSize));
    if (h.isDirectory)
        std::memcpy(p + 20, "RCHB", 4);
    putLe16(p + 502, h.sortOrder);
    // The key text sits at position 0 with the FOR text right behind its NUL. For the key NAME and
    // no FOR, this writes FOR position 5 and length 1, then key position 0 and length 5.
    putLe16(p + 504, static_cast<std::uint16_t>(keyLen));
    putLe16(p + 506, static_cast<std::uint16_t>(forLen));
    putLe16(p + 508, 0);
    putLe16(p + 510, static_cast<std::uint16_t>(keyLen));
    std::uint8_t *pool = p + kPageSize;
    // Only the characters are copied; the NUL after each text is left from the memset above.
    if (!h.isDirectory) {
        std::memcpy(pool, h.keyExpression.data(), h.keyExpression.size());
        std::memcpy(pool + keyLen, h.forExpression.data(), h.forExpression.size());
    }
    return Status::ok();
}

FileStamp decodeFileStamp(std::span<const std::uint8_t> first12)
{
    FileStamp s;
    // Fewer than 12 bytes, as from an empty or cut-off file, give a stamp of zeros rather than an
    // error.
    if (first12.size() >= 12) {
        s.freeList = getLe32(first12.data() + 4);
        s.changeCounter = getBe32(first12.data() + 8);
    }
    return s;
}

} // namespace xbase::cdx
