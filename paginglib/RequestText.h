#pragma once
// Pure parsers for the texts of a paging request.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tellwav
{

// Skips leading white space, takes an optional sign and the digits up to the first non-digit;
// 0 without digits. Values beyond [minimum, maximum] are held at the nearer bound.
std::int64_t ParseDecimal(std::string_view text, std::int64_t minimum, std::int64_t maximum);

struct LineSettings {
    std::int32_t baudRate = 0;
    std::int16_t dataBits = 7;
    char parity = 'E';
};

// "N9600": 9600, 8 data bits, no parity; "2400": 2400, 7 data bits, even parity. Only an
// upper-case "N" counts.
LineSettings ParseSpeedText(std::string_view text);

enum class NumberSplit {
    EveryCaret, // the number ends before the last "^"
    FirstCaret, // the number ends before the first "^", the password is all after it
};

struct NumberParts {
    std::string number;   // not yet cut to the number field
    std::string password; // empty: default password; the no-password marker: none
};

// Takes a number text apart into the telephone number and the log-on password. A password
// part of more than 10 characters is ignored.
NumberParts SplitNumberText(std::string_view text, NumberSplit split);

struct ListSplit {
    std::int32_t entries = 0;
    bool broadcast = false;
};

// Turns every "^" of the `length` bytes at `text` into a terminator and counts the entries: the
// carets plus one, a final "^" adding none, an empty text none. With `detectBroadcast`, a first
// "^" directly followed by another marks a broadcast: the walk stops there and the one entry is
// the text before it.
ListSplit SplitList(char *text, std::size_t length, bool detectBroadcast);

// True when no entry of a split message list holds a character.
bool EveryEntryEmpty(const char *text, std::size_t length, const ListSplit &split);

inline constexpr std::size_t CombinedFieldCount = 13;

// The fields of a KESTRELPAGECOMBINED request text; missing fields are empty and what follows a
// 13th "|" is ignored.
std::array<std::string, CombinedFieldCount> SplitCombinedRequest(std::string_view request);

// Writes a terminator into the caller's text at `limit` when the text is longer. Null is left.
void CutInPlace(char *text, std::size_t limit);

} // namespace tellwav
