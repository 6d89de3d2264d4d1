#pragma once
// What the crash worker writes and the crash test expects: the message-log layout and values
// made from one number, so that the test can tell each written value from any other.

#include "platform/xbase/Record.h"

#include <string>
#include <vector>

namespace crash
{

inline std::vector<xbase::FieldSpec> logFields()
{
    return {{"DDATE", 'C', 8, 0},
            {"DTIME", 'C', 14, 0},
            {"USERNAME", 'C', 30, 0},
            {"MSG", 'M', 10, 0},
            {"MustSend", 'C', 1, 0}};
}

// The value a change of `kind` writes, from a random number.
inline std::string valueFor(const std::string &kind, unsigned number)
{
    if (kind == "delete")
        return number % 2 ? "1" : "0";
    return "V" + std::to_string(number % 1000000);
}

// A memo whose length and bytes follow from its value: 0 to 700 bytes over up to 12 blocks.
inline std::string memoText(const std::string &value)
{
    const std::size_t length = std::hash<std::string>{}(value) % 700;
    std::string text;
    while (text.size() < length)
        text += value + ' ';
    text.resize(length);
    return text;
}

// A record of the log keyed by `value` (its user name), dated from it, with its memo.
inline bool fillRecord(xbase::Record &record, const std::string &value)
{
    const unsigned n = static_cast<unsigned>(std::hash<std::string>{}(value));
    char date[9];
    std::snprintf(date, sizeof date, "%02u/%02u/%02u", 1 + n % 12, 1 + n / 12 % 28, n / 400 % 30);
    return record.setText(0, date) && record.setText(1, "10:00:00 AM") &&
           record.setText(2, value) && record.setMemo(3, memoText(value));
}

} // namespace crash
