#pragma once
// The 1024-byte header of one tree of a compound index: the tag directory's at offset 0, each
// tag's wherever the directory points. First page: root, free list and change counter (both only
// meaningful in the directory header; the counter is big-endian there), key length, options and
// the positions of the key and FOR expressions; second page: the expression text pool.

#include "platform/xbase/Status.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace xbase::cdx
{

inline constexpr std::size_t kHeaderSize = 1024;
inline constexpr std::uint8_t kOptionUnique = 0x01;
inline constexpr std::uint8_t kOptionFor = 0x08;
inline constexpr std::uint8_t kOptionCompact = 0x20;
inline constexpr std::uint8_t kOptionCompound = 0x40;
inline constexpr std::uint8_t kOptionStructural = 0x80;
inline constexpr std::uint8_t kDirectoryOptions = 0xE0;
inline constexpr std::uint8_t kTagOptions = 0x60;
inline constexpr std::uint16_t kDirectoryKeyLength = 10;

struct TreeHeader {
    std::uint32_t root = 0;
    std::uint32_t freeList = 0;      // directory header only; 0 (or all ones) when empty
    std::uint32_t changeCounter = 0; // directory header only
    std::uint16_t keyLength = 0;
    std::uint8_t options = kTagOptions;
    std::uint16_t sortOrder = 0; // 0 ascending
    bool isDirectory = false;
    std::string keyExpression;
    std::string forExpression;
};

Result<TreeHeader> decodeTreeHeader(std::span<const std::uint8_t, kHeaderSize> bytes,
                                    bool isDirectory, std::string_view fileName,
                                    std::uint32_t offset);
// Fails only when the expressions do not fit the pool.
Status encodeTreeHeader(const TreeHeader &header, std::span<std::uint8_t, kHeaderSize> bytes,
                        std::string_view fileName);

// The change counter and free-list head as they stand in the first 12 bytes of the file.
struct FileStamp {
    std::uint32_t freeList = 0;
    std::uint32_t changeCounter = 0;
    bool operator==(const FileStamp &) const = default;
};
FileStamp decodeFileStamp(std::span<const std::uint8_t> first12);

} // namespace xbase::cdx
