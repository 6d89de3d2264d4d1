/*
 * Turns the bytes at the front of a table file into a checked DbfHeader and back again. Decoding
 * walks the field descriptors in order, adding up widths to place each field in the record, and
 * stops at the first thing that does not hold together. Building a header from specs uses the same
 * running offset, so the result decodes to the same layout. The memo reference functions convert
 * the block number held in a memo field, choosing the form by the field's width alone.
 */
#include "platform/xbase/DbfHeader.h"

#include "platform/xbase/CdxEndian.h"

#include <algorithm>
#include <set>

namespace xbase
{

using cdx::getLe16;
using cdx::getLe32;
using cdx::putLe16;
using cdx::putLe32;

namespace
{

bool knownVersion(std::uint8_t v)
{
    return v == dbf::kVersionPlain || v == dbf::kVersionFoxMemo || (v >= 0x30 && v <= 0x32);
}

// Shows the low byte only, as two digits: 0xF5 gives "0xF5" and 3 gives "0x03".
std::string hex(unsigned value)
{
    static const char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[(value >> 4) & 15] + digits[value & 15];
}

} // namespace

// A prologue too short to hold the length gives 0, which DbfTable::adopt() then refuses as shorter
// than any header.
std::uint16_t dbfHeaderLength(std::span<const std::uint8_t> prologue)
{
    return prologue.size() >= 12 ? getLe16(prologue.data() + 8) : 0;
}

Result<DbfHeader> decodeDbfHeader(std::span<const std::uint8_t> bytes, std::uint64_t fileSize,
                                  std::string_view fileName)
{
    const std::string file(fileName);
    auto damaged = [&](const std::string &what) {
        return Status::error(file + ": damaged table: " + what);
    };
    // The smallest size is the prologue plus a terminator. Past this check the fixed offsets below
    // all lie inside `bytes`.
    if (bytes.size() < dbf::kPrologueSize + 1)
        return damaged("header shorter than 33 bytes");

    DbfHeader h;
    h.version = bytes[0];
    if (!knownVersion(h.version))
        return damaged("unknown version byte " + hex(h.version));
    h.recordCount = getLe32(bytes.data() + 4);
    h.headerLength = getLe16(bytes.data() + 8);
    h.recordLength = getLe16(bytes.data() + 10);
    h.flags = bytes[dbf::kFlagsOffset];
    h.codePage = bytes[29];
    // The descriptor loop is bounded by headerLength, so this check is what keeps its reads inside
    // `bytes`.
    if (h.headerLength > bytes.size())
        return damaged("header length " + std::to_string(h.headerLength) + " past the header read");

    // Descriptors run until the terminator, which must come before the header's end.
    std::size_t pos = dbf::kPrologueSize;
    // Byte 0 of every record is the deletion flag, so the first field starts at 1. With widths 10
    // and 8 the fields get offsets 1 and 11, and the record length must be 19.
    int offset = 1;
    std::set<std::string> names;
    for (;;) {
        if (pos >= h.headerLength)
            return damaged("no field terminator within the header length " +
                           std::to_string(h.headerLength));
        // Tested before the descriptor's size, since the terminator may be the header's last byte.
        // Whatever lies between it and headerLength is ignored.
        if (bytes[pos] == dbf::kTerminator)
            break;
        if (pos + dbf::kDescriptorSize > h.headerLength)
            return damaged("field descriptor " + std::to_string(h.fields.size() + 1) +
                           " runs past the header length");
        if (h.fields.size() == dbf::kMaxFields)
            return damaged("more than 255 fields");
        const std::uint8_t *d = bytes.data() + pos;
        std::string name;
        // All 11 name bytes may be read, so a name with no zero byte comes out 11 long and is
        // refused below instead of being cut to 10.
        for (int i = 0; i < 11 && d[i] != 0; ++i)
            name.push_back(static_cast<char>(d[i]));
        if (name.empty() || name.size() > 10)
            return damaged("field " + std::to_string(h.fields.size() + 1) + " has no valid name");
        FieldInfo f;
        // Upper case before the duplicate check, so "Name" and "NAME" count as the same field.
        f.name = asciiUpper(name);
        f.width = d[16];
        f.decimals = d[17];
        // Taken from the widths before it; the offset a descriptor may carry in bytes 12 to 15 is
        // not consulted.
        f.offset = offset;
        const char type = static_cast<char>(d[11]);
        const std::string which = "field " + f.name;
        switch (type) {
        case 'C':
            f.type = FieldType::Character;
            if (f.width < 1)
                return damaged(which + " has width 0");
            f.decimals = 0;
            break;
        case 'N':
        case 'F':
            f.type = FieldType::Numeric;
            // Decimals must stay below the width: width 5 accepts 4 decimals and refuses 5.
            if (f.width < 1 || f.width > 20 || f.decimals >= f.width)
                return damaged(which + " has numeric width " + std::to_string(f.width) + " with " +
                               std::to_string(f.decimals) + " decimals");
            break;
        case 'M':
            f.type = FieldType::Memo;
            // The four-byte binary reference belongs to the VFP versions only; ten text digits are
            // accepted in every version that has a memo file.
            if (f.width != 10 && !(h.isVfp() && f.width == 4))
                return damaged(which + " is a memo of width " + std::to_string(f.width));
            if (!h.hasMemoFile())
                return damaged(which + " is a memo but the table has no memo file");
            break;
        case 'L':
            f.type = FieldType::Logical;
            if (f.width != 1)
                return damaged(which + " is logical with width " + std::to_string(f.width));
            break;
        case 'D':
            f.type = FieldType::Date;
            if (f.width != 8)
                return damaged(which + " is a date with width " + std::to_string(f.width));
            break;
        default:
            return Status::error(file + ": field " + f.name + " has type '" + std::string(1, type) +
                                 "', which this engine does not read");
        }
        if (!names.insert(f.name).second)
            return damaged("field name " + f.name + " appears twice");
        offset += f.width;
        h.fields.push_back(std::move(f));
        pos += dbf::kDescriptorSize;
    }
    if (h.fields.empty())
        return damaged("no fields");
    if (h.recordLength != offset)
        return damaged("record length " + std::to_string(h.recordLength) +
                       " differs from the fields' total " + std::to_string(offset));
    // Computed in 64 bits: 5,000,000 records of 1,000 bytes already pass the 32-bit range. Only a
    // file that is too short is refused; extra bytes after the last record are left for
    // DbfTable::hasUncountedTail() to judge.
    const std::uint64_t needed =
        std::uint64_t(h.headerLength) + std::uint64_t(h.recordCount) * h.recordLength;
    if (needed > fileSize)
        return damaged(std::to_string(h.recordCount) + " records need " + std::to_string(needed) +
                       " bytes, the file has " + std::to_string(fileSize));
    return h;
}

// Flags, code page and record count keep their defaults of 0, so the result describes an empty
// table. The first bad spec ends the work with its own status.
Result<DbfHeader> makeDbfHeader(std::span<const FieldSpec> specs)
{
    if (specs.empty())
        return Status::error("a table needs at least one field");
    if (specs.size() > dbf::kMaxFields)
        return Status::error("a table has at most 255 fields");
    DbfHeader h;
    std::set<std::string> names;
    int offset = 1;
    bool memo = false;
    for (const FieldSpec &spec : specs) {
        auto field = validateFieldSpec(spec);
        if (!field)
            return field.status();
        if (!names.insert(field->name).second)
            return Status::error("field name " + field->name + " appears twice");
        field->offset = offset;
        offset += field->width;
        memo = memo || field->type == FieldType::Memo;
        h.fields.push_back(std::move(*field));
    }
    // Must come before the narrowing below, where 65536 would turn into 0.
    if (offset > 65535)
        return Status::error("record length " + std::to_string(offset) + " exceeds 65535");
    h.version = memo ? dbf::kVersionFoxMemo : dbf::kVersionPlain;
    h.recordLength = static_cast<std::uint16_t>(offset);
    // Prologue, one descriptor per field, the terminator and one more byte, which
    // encodeDbfHeader() leaves zero: three fields give 96 + 34 = 130.
    h.headerLength = static_cast<std::uint16_t>(32 * h.fields.size() + 34);
    return h;
}

// The count is a separate argument so that a caller can write a new count to disk before taking it
// into its header.
void encodeDateAndCount(std::uint8_t *out, const DbfHeader &header, std::uint32_t count, int year,
                        int month, int day)
{
    // For 2024 the VFP versions store 24 and the others 124.
    out[0] = static_cast<std::uint8_t>(header.isVfp() ? year % 100 : year - 1900);
    out[1] = static_cast<std::uint8_t>(month);
    out[2] = static_cast<std::uint8_t>(day);
    putLe32(out + 3, count);
}

// headerLength must leave room for every descriptor and the terminator, at least 32n + 33 bytes.
// Bytes not set here stay zero, so nothing that followed the terminator in a decoded header is
// carried over.
std::vector<std::uint8_t> encodeDbfHeader(const DbfHeader &h, int year, int month, int day)
{
    std::vector<std::uint8_t> out(h.headerLength, 0);
    out[0] = h.version;
    encodeDateAndCount(out.data() + 1, h, h.recordCount, year, month, day);
    putLe16(out.data() + 8, h.headerLength);
    putLe16(out.data() + 10, h.recordLength);
    out[dbf::kFlagsOffset] = h.flags;
    out[29] = h.codePage;
    std::size_t pos = dbf::kPrologueSize;
    for (const FieldInfo &f : h.fields) {
        std::uint8_t *d = out.data() + pos;
        // At most 10 bytes are copied, so the eleventh stays zero and ends the name for the
        // decoder.
        std::copy_n(f.name.begin(), std::min<std::size_t>(f.name.size(), 10), d);
        // Types 'N' and 'F' were both decoded to Numeric, so a field read as 'F' does not keep its
        // own letter here.
        d[11] = static_cast<std::uint8_t>(f.type);
        if (h.isVfp())
            putLe32(d + 12, static_cast<std::uint32_t>(f.offset));
        d[16] = static_cast<std::uint8_t>(f.width);
        d[17] = static_cast<std::uint8_t>(f.decimals);
        pos += dbf::kDescriptorSize;
    }
    out[pos] = dbf::kTerminator;
    return out;
}

} // namespace xbase

namespace xbase
{

Result<std::uint32_t> decodeMemoReference(std::string_view bytes, std::string_view fileName,
                                          std::uint32_t record)
{
    if (bytes.size() == 4) {
        // A blank record's reference is four blanks: no memo, as in the text form.
        if (bytes == "    ")
            return std::uint32_t(0);
        const auto *u = reinterpret_cast<const std::uint8_t *>(bytes.data());
        return getLe32(u);
    }
    std::uint64_t value = 0;
    std::size_t i = 0;
    // Ten blanks run straight through to the end and give 0, no memo. A blank after a digit is
    // refused by the loop below.
    while (i < bytes.size() && bytes[i] == ' ')
        ++i;
    for (; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c < '0' || c > '9')
            return Status::error(std::string(fileName) + ": damaged table: record " +
                                 std::to_string(record) + " has memo reference \"" +
                                 std::string(bytes) + "\"");
        value = value * 10 + std::uint64_t(c - '0');
        // Checked after every digit, so `value` never grows near the 64-bit limit however long the
        // field is.
        if (value > 0xFFFFFFFFull)
            return Status::error(std::string(fileName) + ": damaged table: record " +
                                 std::to_string(record) + " has memo reference \"" +
                                 std::string(bytes) + "\" out of range");
    }
    return static_cast<std::uint32_t>(value);
}

void encodeMemoReference(std::uint32_t block, std::span<char> out)
{
    if (out.size() == 4) {
        putLe32(reinterpret_cast<std::uint8_t *>(out.data()), block);
        return;
    }
    std::fill(out.begin(), out.end(), ' ');
    // Fills digits from the right: 123 in ten bytes becomes seven blanks and "123". Block 0 writes
    // no digit and leaves all blanks, which decodes to 0 again. Ten bytes hold the largest 32-bit
    // number, 4294967295.
    for (std::size_t i = out.size(); block != 0 && i > 0; --i) {
        out[i - 1] = static_cast<char>('0' + block % 10);
        block /= 10;
    }
}

} // namespace xbase
