/*
 * Compares, parses, formats and trims text by xBase rules, in free functions that keep no state
 * between calls. xbaseVal reads a double from text, and xbaseStr writes one as fixed-width bytes
 * into the caller's buffer. The name helpers fold ASCII case byte by byte. The trims return views
 * into the caller's bytes, which must outlive the result.
 */
#include "ExprText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace xbase
{

// Not symmetric: bytes of left beyond right's length are never looked at, so "ABCD" against "ABC"
// gives 0, while "ABC" against "ABCD" reaches the padding loop and gives -1.
int compareNonExact(std::string_view left, std::string_view right)
{
    const std::size_t common = std::min(left.size(), right.size());
    if (common > 0) {
        const int c = std::memcmp(left.data(), right.data(), common);
        if (c != 0)
            return c;
    }
    for (std::size_t i = common; i < right.size(); ++i) {
        const unsigned char r = static_cast<unsigned char>(right[i]);
        if (r != ' ')
            return ' ' < r ? -1 : 1;
    }
    return 0;
}

double xbaseVal(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    const std::size_t digitsStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    std::size_t digits = i - digitsStart;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fraction = ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        digits += i - fraction;
    }
    // Also guards the reads of text[start] below: once a digit was found, start lies inside the
    // text. A lone sign or point ends here.
    if (digits == 0)
        return 0;
    // from_chars takes no '+' sign.
    const bool plus = text[start] == '+';
    double value = 0;
    const auto parsed = std::from_chars(text.data() + start + (plus ? 1 : 0), text.data() + i,
                                        value, std::chars_format::fixed);
    if (parsed.ec == std::errc::result_out_of_range)
        return text[start] == '-' ? -HUGE_VAL : HUGE_VAL;
    return parsed.ec == std::errc() ? value : 0;
}

void xbaseStr(double value, int width, int decimals, char *out)
{
    width = std::clamp(width, 1, strMaxWidth);
    decimals = std::clamp(decimals, 0, width);
    char text[strMaxWidth + 1];
    int written = -1;
    if (std::isfinite(value)) {
        // 1.005 at 2 decimals scales to just under 100.5, is nudged over it, rounds to 101 and
        // divides back to 1.01.
        const double scale = std::pow(10.0, decimals);
        // Nudge by a few units in the last place so that a decimal half stored a hair low in
        // binary (1.005) still rounds up, as xBase users expect.
        double rounded = std::round(value * scale * (1 + 1e-13)) / scale;
        if (!std::isfinite(rounded)) // the scaling overflowed; printf rounds well enough there
            rounded = value;
        if (rounded == 0)
            rounded = 0; // no "-0"
        written = std::snprintf(text, sizeof text, "%.*f", decimals, rounded);
    }
    // snprintf returns the full length even when it cut the text to the buffer, so this test keeps
    // the memcpy below inside text. Width 3 with decimals 3 prints 0 as 0.000, five bytes, and
    // gives ***.
    if (written < 0 || written > width) {
        std::memset(out, '*', static_cast<std::size_t>(width));
        return;
    }
    const std::size_t pad = static_cast<std::size_t>(width - written);
    std::memset(out, ' ', pad);
    std::memcpy(out + pad, text, static_cast<std::size_t>(written));
}

bool beginsName(std::string_view name, std::string_view text)
{
    // Keeps name[i] in range below; an empty text begins any name.
    if (text.size() > name.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (asciiUpper(text[i]) != asciiUpper(name[i]))
            return false;
    return true;
}

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && beginsName(a, b);
}

std::string_view trimRight(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ')
        --end;
    return text.substr(0, end);
}

std::string_view trimLeft(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size() && text[start] == ' ')
        ++start;
    return text.substr(start);
}

} // namespace xbase
