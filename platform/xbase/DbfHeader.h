#pragma once
// The .dbf header: the 32-byte prologue, the field descriptors and the terminator, decoded from
// and encoded to bytes. Every value read is checked; a header that does not hold together is
// refused with a message naming the file and what is wrong.

#include "platform/xbase/Field.h"
#include "platform/xbase/Status.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace xbase
{

namespace dbf
{
inline constexpr std::uint8_t kVersionPlain = 0x03;   // FoxPro 2.x, no memo file
inline constexpr std::uint8_t kVersionFoxMemo = 0xF5; // FoxPro 2.x with an .fpt
inline constexpr std::uint8_t kVersionVfp = 0x30;     // Visual FoxPro (and 0x31, 0x32)
inline constexpr std::uint8_t kFlagStructuralIndex = 0x01;
inline constexpr std::uint8_t kFlagMemo = 0x02;
inline constexpr std::uint8_t kTerminator = 0x0D;
inline constexpr std::uint8_t kEndOfFile = 0x1A;
inline constexpr std::size_t kPrologueSize = 32;
inline constexpr std::size_t kDescriptorSize = 32;
inline constexpr std::size_t kRecordCountOffset = 4;
inline constexpr std::size_t kFlagsOffset = 28;
inline constexpr int kMaxFields = 255;
} // namespace dbf

struct DbfHeader {
    std::uint8_t version = dbf::kVersionPlain;
    std::uint8_t flags = 0;
    std::uint8_t codePage = 0;
    std::uint32_t recordCount = 0;
    std::uint16_t headerLength = 0;
    std::uint16_t recordLength = 0;
    std::vector<FieldInfo> fields;

    bool isVfp() const { return version >= 0x30 && version <= 0x32; }
    bool hasMemoFile() const
    {
        return version == dbf::kVersionFoxMemo || (isVfp() && (flags & dbf::kFlagMemo));
    }
};

// The header length stored in a prologue (at least 32 bytes), unchecked.
std::uint16_t dbfHeaderLength(std::span<const std::uint8_t> prologue);

// Decodes a whole header (headerLength bytes) of a file of `fileSize` bytes.
Result<DbfHeader> decodeDbfHeader(std::span<const std::uint8_t> bytes, std::uint64_t fileSize,
                                  std::string_view fileName);

// A new FoxPro 2.x header for `fields` (validated specs): version 0xF5 with a memo field, else
// 0x03; header length 32n + 34; offsets assigned. Fails on duplicate names or a record too long.
Result<DbfHeader> makeDbfHeader(std::span<const FieldSpec> fields);

// The header's bytes, dated `year`/`month`/`day` (the stored year follows the flavour).
std::vector<std::uint8_t> encodeDbfHeader(const DbfHeader &header, int year, int month, int day);

// Bytes 1..7: the last-update date and the record count, as rewritten on every change.
void encodeDateAndCount(std::uint8_t *out7, const DbfHeader &header, std::uint32_t count, int year,
                        int month, int day);

} // namespace xbase

namespace xbase
{

// A memo field's stored reference to its first block: ASCII digits right-aligned in 10 bytes
// (FoxPro 2.x; blanks or leading zeros before them) or 4 bytes little-endian (VFP). 0 is no memo;
// so are four blanks, which is how a blank record holds a 4-byte reference.
Result<std::uint32_t> decodeMemoReference(std::string_view bytes, std::string_view fileName,
                                          std::uint32_t record);
void encodeMemoReference(std::uint32_t block, std::span<char> out);

} // namespace xbase
