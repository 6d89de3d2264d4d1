/*
 * Turns the caller's request texts into numbers, line settings, passwords and list entries without
 * touching the port or the session record. Most parsers read a view and return values, while
 * SplitList and CutInPlace write into the buffer they are given. EveryEntryEmpty must get the same
 * buffer and length SplitList worked on, with its result. Malformed text is not reported but ends
 * as 0, a bound or an empty field.
 */
#include "RequestText.h"

#include "PagingSession.h"

#include <cstring>

namespace tellwav
{

std::int64_t ParseDecimal(std::string_view text, std::int64_t minimum, std::int64_t maximum)
{
    std::size_t i = 0;
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (i < text.size() && space(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Held at a cap far beyond every bound, so no number of digits can overflow.
    constexpr std::int64_t cap = INT64_C(1) << 40;
    std::int64_t value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        if (value > cap)
            value = cap;
        ++i;
    }
    // The sign is applied after the cap, so bounds must lie within plus or minus 2^40 for clamping
    // to reach them.
    if (negative)
        value = -value;
    if (value < minimum)
        return minimum;
    if (value > maximum)
        return maximum;
    return value;
}

LineSettings ParseSpeedText(std::string_view text)
{
    LineSettings settings;
    // The "N" must be the very first character: " N9600" gives baud rate 0 with 7 data bits and
    // even parity.
    if (!text.empty() && text[0] == 'N') {
        settings.dataBits = 8;
        settings.parity = 'N';
        text.remove_prefix(1);
    }
    settings.baudRate = static_cast<std::int32_t>(ParseDecimal(text, INT32_MIN, INT32_MAX));
    return settings;
}

NumberParts SplitNumberText(std::string_view text, NumberSplit split)
{
    NumberParts parts;
    auto takePassword = [&parts](std::string_view rest) {
        // The marker keeps "555^" (no password) apart from "555" (default password).
        if (rest.empty())
            parts.password.assign(1, NoPasswordMarker);
        else if (rest.size() <= 10)
            parts.password.assign(rest);
    };
    std::size_t caret = text.find('^');
    if (caret == std::string_view::npos) {
        parts.number.assign(text);
        return parts;
    }
    if (split == NumberSplit::FirstCaret) {
        takePassword(text.substr(caret + 1));
        parts.number.assign(text.substr(0, caret));
        return parts;
    }
    std::size_t last = caret;
    // Each pass takes all text after its caret, so the last caret decides: "555^AB^CD" gives
    // number "555^AB" and password "CD". With FirstCaret it gives "555" and "AB^CD".
    for (; caret != std::string_view::npos; caret = text.find('^', caret + 1)) {
        takePassword(text.substr(caret + 1));
        last = caret;
    }
    parts.number.assign(text.substr(0, last));
    return parts;
}

ListSplit SplitList(char *text, std::size_t length, bool detectBroadcast)
{
    ListSplit split;
    if (length == 0)
        return split;
    std::int32_t carets = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] != '^')
            continue;
        // Only the first caret can mark a broadcast. Later carets then stay in the text, whereas
        // "A^B^^C" is four entries, the third empty.
        if (detectBroadcast && carets == 0 && i + 1 < length && text[i + 1] == '^') {
            text[i] = '\0';
            split.broadcast = true;
            split.entries = 1;
            return split;
        }
        text[i] = '\0';
        ++carets;
    }
    // "A^B" and "A^B^" both count 2, and a lone "^" counts 1.
    split.entries = carets + 1;
    if (text[length - 1] == '\0')
        --split.entries; // a final "^" closes the last entry instead of opening one
    return split;
}

bool EveryEntryEmpty(const char *text, std::size_t length, const ListSplit &split)
{
    // Text after the double caret is still in the buffer, so only the first entry may be looked
    // at.
    if (split.broadcast)
        return text[0] == '\0';
    for (std::size_t i = 0; i < length; ++i)
        if (text[i] != '\0')
            return false;
    return true;
}

std::array<std::string, CombinedFieldCount> SplitCombinedRequest(std::string_view request)
{
    std::array<std::string, CombinedFieldCount> fields;
    std::size_t start = 0;
    // start may equal the size, so a closing "|" yields a last empty field.
    for (std::size_t field = 0; field < CombinedFieldCount && start <= request.size(); ++field) {
        std::size_t bar = request.find('|', start);
        if (bar == std::string_view::npos) {
            fields[field].assign(request.substr(start));
            break;
        }
        fields[field].assign(request.substr(start, bar - start));
        start = bar + 1;
    }
    return fields;
}

void CutInPlace(char *text, std::size_t limit)
{
    if (!text)
        return;
    if (std::strlen(text) > limit)
        text[limit] = '\0';
}

} // namespace tellwav
