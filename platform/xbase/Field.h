#pragma once
// The fields of a table: what a caller asks for when creating one, and what an open table
// reports. Names are stored upper case in the .dbf, at most 10 characters, and matched regardless
// of case.

#include "platform/xbase/Status.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace xbase
{

enum class FieldType : char {
    Character = 'C',
    Numeric = 'N',
    Memo = 'M',
    Logical = 'L', // read and written, not created by the program
    Date = 'D',    // read and written as the stored YYYYMMDD text
};

// A field as the caller describes it at creation. `name` keeps its case here; the file stores it
// upper case. Memo width is fixed by the table flavour (10), whatever is passed.
struct FieldSpec {
    std::string name;
    char type = 'C'; // 'C', 'N', 'M', 'L' or 'D', either case
    int width = 0;
    int decimals = 0;
};

// A field of an open table.
struct FieldInfo {
    std::string name; // as stored: upper case
    FieldType type = FieldType::Character;
    int width = 0;
    int decimals = 0;
    int offset = 0; // in the record image; the deletion flag is byte 0
};

// Checks one creation spec (name rules, known type, width and decimals in range) and returns the
// field as the file will hold it.
Result<FieldInfo> validateFieldSpec(const FieldSpec &spec);

// Index of the field named `name` (case-insensitive), or nullopt.
std::optional<std::size_t> findField(std::span<const FieldInfo> fields, std::string_view name);

// Upper-cases ASCII letters; other bytes unchanged.
std::string asciiUpper(std::string_view text);

} // namespace xbase
