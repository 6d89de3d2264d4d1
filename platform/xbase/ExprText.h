#pragma once
// The xBase rules for text that the evaluator applies: comparison, STR and VAL, trimming.

#include <cstddef>
#include <string_view>

namespace xbase
{

// Non-exact comparison: left compared over right's length, a shorter left counting as padded
// with blanks. Negative, zero or positive like memcmp, on unsigned bytes.
int compareNonExact(std::string_view left, std::string_view right);

// VAL: leading blanks, an optional sign, digits and an optional fraction; anything after ends
// the number, and no digits at all give 0. Numeric fields are read the same way.
double xbaseVal(std::string_view text);

// STR: value rounded half away from zero to decimals places, right-aligned in width bytes;
// a value that does not fit (or is not finite) gives width asterisks. Writes exactly width
// bytes to out; width is 1 to strMaxWidth.
inline constexpr int strMaxWidth = 255;
inline constexpr int strDefaultWidth = 10;
void xbaseStr(double value, int width, int decimals, char *out);

// ASCII only: names are ASCII, and UPPER/LOWER leave other bytes alone (no code page here).
inline char asciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}
inline char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
// Whether text, regardless of case, is the first text.size() characters of name.
bool beginsName(std::string_view name, std::string_view text);
bool sameName(std::string_view a, std::string_view b);

std::string_view trimRight(std::string_view text);
std::string_view trimLeft(std::string_view text);

} // namespace xbase
