/*
 * Checks a field definition and turns it into the normalised form that name lookup expects.
 * validateFieldSpec reports the first bad name, type or size as a refused Status, and otherwise
 * stores the name in upper case. findField folds only the name it is asked for, so it relies on
 * the stored names being upper case already.
 */
#include "platform/xbase/Field.h"

#include <cctype>

namespace xbase
{

namespace
{

bool isNameStart(char c)
{
    // The cast is needed because isalpha is undefined for negative values other than EOF, which a
    // plain char above 127 can have.
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
bool isNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

} // namespace

std::string asciiUpper(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

Result<FieldInfo> validateFieldSpec(const FieldSpec &spec)
{
    const std::string quoted = "field \"" + spec.name + "\"";
    if (spec.name.empty() || spec.name.size() > 10)
        return Status::error(quoted + ": a field name has 1 to 10 characters", StatusKind::Refused);
    if (!isNameStart(spec.name[0]))
        return Status::error(quoted + ": a field name starts with a letter", StatusKind::Refused);
    for (char c : spec.name)
        if (!isNameChar(c))
            return Status::error(quoted + ": a field name holds only letters, digits and _",
                                 StatusKind::Refused);

    FieldInfo field;
    field.name = asciiUpper(spec.name);
    // Provisional: the cases below overwrite width and decimals where the type fixes them, so a D
    // field requested 20 wide becomes 8 wide without an error.
    field.width = spec.width;
    field.decimals = spec.decimals;
    switch (std::toupper(static_cast<unsigned char>(spec.type))) {
    case 'C':
        field.type = FieldType::Character;
        if (spec.width < 1 || spec.width > 254)
            return Status::error(quoted + ": a character field is 1 to 254 wide",
                                 StatusKind::Refused);
        field.decimals = 0;
        break;
    case 'N':
        field.type = FieldType::Numeric;
        if (spec.width < 1 || spec.width > 20)
            return Status::error(quoted + ": a numeric field is 1 to 20 wide", StatusKind::Refused);
        // Two bytes are kept for a leading digit and the point, so width 5 allows 3 decimals. The
        // test for decimals above 0 lets width 1 pass with none, where width - 2 is -1.
        if (spec.decimals < 0 || (spec.decimals > 0 && spec.decimals > spec.width - 2))
            return Status::error(quoted + ": decimals must be 0 to width - 2", StatusKind::Refused);
        break;
    case 'M':
        field.type = FieldType::Memo;
        field.width = 10;
        field.decimals = 0;
        break;
    case 'L':
        field.type = FieldType::Logical;
        field.width = 1;
        field.decimals = 0;
        break;
    case 'D':
        field.type = FieldType::Date;
        field.width = 8;
        field.decimals = 0;
        break;
    default:
        return Status::error(quoted + ": unknown field type '" + std::string(1, spec.type) +
                                 "' (C, N, M, L or D)",
                             StatusKind::Refused);
    }
    return field;
}

std::optional<std::size_t> findField(std::span<const FieldInfo> fields, std::string_view name)
{
    const std::string wanted = asciiUpper(name);
    // The first match wins if a name occurs twice.
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == wanted)
            return i;
    return std::nullopt;
}

} // namespace xbase
