/*
 * Converts between the text, numbers and flags callers use and the fixed-width bytes of a record
 * image. Getters take a field's bytes through raw() and trim or parse them; setters check the
 * field number and type, format the value, and hand the bytes to putBytes(). A setter refuses
 * before it stores anything, so a failed call leaves the record unchanged. Memo texts bypass the
 * image and wait in pendingMemos_.
 */
#include "platform/xbase/Record.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace xbase
{

namespace
{

// Drops NUL bytes as well as blanks from the end; trimBoth() drops only blanks from the front.
// Both return views into the caller's bytes, not copies.
std::string_view trimRight(std::string_view s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.remove_suffix(1);
    return s;
}

std::string_view trimBoth(std::string_view s)
{
    s = trimRight(s);
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    return s;
}

// Plain decimal text: optional sign, digits, optional point and digits.
bool isNumberText(std::string_view s)
{
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        ++i;
    bool digits = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i, digits = true;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i, digits = true;
    }
    // At least one digit is needed on either side of the point: "5." and ".5" pass, while "-", "."
    // and "1e5" do not.
    return digits && i == s.size();
}

// Number text (as isNumberText accepts) rounded half up to `decimals` places, without leading
// zeros or a plus sign; a result of zero has no minus sign.
std::string decimalText(std::string_view s, int decimals)
{
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    const std::size_t dot = s.find('.');
    std::string whole(s.substr(0, dot));
    std::string fraction(dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1));
    const auto places = static_cast<std::size_t>(decimals);
    // Only the first dropped digit decides. "-12.345" at two places keeps "1234", sees the 5 and
    // becomes "-12.35".
    bool roundUp = fraction.size() > places && fraction[places] >= '5';
    fraction.resize(places, '0');
    std::string digits = whole + fraction;
    // Carries through the nines from the right, over whole and fraction digits as one string.
    // "9.99" at one place goes from "99" to "00" with the carry left over, and the 1 put in front
    // gives "100", that is "10.0".
    for (std::size_t i = digits.size(); roundUp && i > 0; --i) {
        if (digits[i - 1] == '9') {
            digits[i - 1] = '0';
        } else {
            ++digits[i - 1];
            roundUp = false;
        }
    }
    if (roundUp)
        digits.insert(digits.begin(), '1');
    // Taken after the carry, which may have made the whole part one digit longer.
    std::size_t intLength = digits.size() - places;
    std::string intPart = digits.substr(0, intLength);
    // For a part that is empty or all zeros the search returns npos; the min turns that into
    // erasing everything, and the single "0" is put back below.
    intPart.erase(0, std::min(intPart.find_first_not_of('0'), intPart.size()));
    if (intPart.empty())
        intPart = "0";
    std::string out = intPart;
    if (places)
        out += "." + digits.substr(intLength);
    // Tested on the rounded text, so "-0.004" at two places comes out as "0.00".
    if (negative && out.find_first_not_of("0.") != std::string::npos)
        out.insert(out.begin(), '-');
    return out;
}

} // namespace

Record::Record(std::shared_ptr<const std::vector<FieldInfo>> fields, int recordLength)
    : fields_(std::move(fields)), image_(static_cast<std::size_t>(recordLength), ' ')
{
}

std::optional<std::size_t> Record::fieldIndex(std::string_view name) const
{
    return fields_ ? findField(*fields_, name) : std::nullopt;
}

// The view points into image_, so it must not be used after a setter or assign() has changed the
// image. A field number out of range gives an empty view.
std::string_view Record::raw(std::size_t field) const
{
    if (!fields_ || field >= fields_->size())
        return {};
    const FieldInfo &f = (*fields_)[field];
    return std::string_view(image_).substr(static_cast<std::size_t>(f.offset),
                                           static_cast<std::size_t>(f.width));
}

std::string Record::text(std::size_t field) const
{
    if (!fields_ || field >= fields_->size())
        return {};
    const std::string_view bytes = raw(field);
    switch ((*fields_)[field].type) {
    case FieldType::Character:
    case FieldType::Date:
        return std::string(trimRight(bytes));
    case FieldType::Numeric:
        return std::string(trimBoth(bytes));
    case FieldType::Logical: {
        const std::string_view v = trimBoth(bytes);
        if (v.empty() || v == "?")
            return {};
        // A stored byte that is neither blank nor "?" counts as set, so one that logical() does
        // not know as true reads as "F".
        return logical(field) ? "T" : "F";
    }
    case FieldType::Memo:
        return {};
    }
    return {};
}

double Record::number(std::size_t field) const
{
    if (!fields_ || field >= fields_->size() || (*fields_)[field].type != FieldType::Numeric)
        return 0;
    const std::string text(trimBoth(raw(field)));
    // strtod alone would also take exponents, hexadecimal, "inf" or a number followed by other
    // text; such bytes read as 0 here.
    if (!isNumberText(text))
        return 0;
    return std::strtod(text.c_str(), nullptr);
}

bool Record::logical(std::size_t field) const
{
    const std::string_view v = trimBoth(raw(field));
    return !v.empty() && (v[0] == 'T' || v[0] == 't' || v[0] == 'Y' || v[0] == 'y');
}

Status Record::checkField(std::size_t field, const char *operation) const
{
    if (!fields_ || field >= fields_->size())
        return Status::error(std::string(operation) + ": no field number " +
                                 std::to_string(field + 1),
                             StatusKind::Refused);
    return Status::ok();
}

// The caller has checked the field number, and the bytes must be exactly as many as the field is
// wide: a replacement of another length would shift every field after it.
void Record::putBytes(std::size_t field, std::string_view bytes)
{
    const FieldInfo &f = (*fields_)[field];
    image_.replace(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width), bytes);
}

Status Record::setText(std::size_t field, std::string_view value)
{
    if (Status s = checkField(field, "set text"); !s)
        return s;
    const FieldInfo &f = (*fields_)[field];
    const auto width = static_cast<std::size_t>(f.width);
    switch (f.type) {
    case FieldType::Character:
        // Trailing blanks in the value count too: "AB " is refused by a field two wide.
        if (value.size() > width)
            return Status::error("field " + f.name + ": \"" + std::string(value) + "\" is " +
                                     std::to_string(value.size()) +
                                     " characters, the field holds " + std::to_string(width),
                                 StatusKind::Refused);
        putBytes(field, std::string(value) + std::string(width - value.size(), ' '));
        return Status::ok();
    case FieldType::Numeric: {
        const std::string_view v = trimBoth(value);
        // Blank text is stored as blanks rather than as a zero; text() then gives "" while
        // number() gives 0.
        if (v.empty()) {
            putBytes(field, std::string(width, ' '));
            return Status::ok();
        }
        if (!isNumberText(v))
            return Status::error("field " + f.name + ": \"" + std::string(value) +
                                     "\" is not a number",
                                 StatusKind::Refused);
        // Formatted from the digits, not through a double, so wide fields keep every digit.
        const std::string text = decimalText(v, f.decimals);
        // Checked after rounding, which can lengthen the number: "99.95" at one decimal becomes
        // "100.0" and no longer fits in four characters.
        if (text.size() > width)
            return Status::error("field " + f.name + ": " + text + " does not fit in " +
                                     std::to_string(width) + " characters",
                                 StatusKind::Refused);
        putBytes(field, std::string(width - text.size(), ' ') + text);
        return Status::ok();
    }
    case FieldType::Logical: {
        const std::string v = asciiUpper(trimBoth(value));
        if (v.empty()) {
            putBytes(field, " ");
            return Status::ok();
        }
        if (v == "T" || v == "Y" || v == ".T.")
            return setLogical(field, true);
        if (v == "F" || v == "N" || v == ".F.")
            return setLogical(field, false);
        return Status::error("field " + f.name + ": \"" + std::string(value) +
                                 "\" is not a logical value",
                             StatusKind::Refused);
    }
    case FieldType::Date: {
        const std::string_view v = trimBoth(value);
        bool digits = v.size() == 8;
        for (char c : v)
            digits = digits && c >= '0' && c <= '9';
        // Empty text fails the digit test as well, but is let through to be stored as eight
        // blanks.
        if (!v.empty() && !digits)
            return Status::error("field " + f.name + ": \"" + std::string(value) +
                                     "\" is not a date as YYYYMMDD",
                                 StatusKind::Refused);
        putBytes(field, v.empty() ? std::string(8, ' ') : std::string(v));
        return Status::ok();
    }
    case FieldType::Memo:
        return setMemo(field, value);
    }
    return Status::ok();
}

Status Record::setNumber(std::size_t field, double value)
{
    if (Status s = checkField(field, "set number"); !s)
        return s;
    const FieldInfo &f = (*fields_)[field];
    if (f.type != FieldType::Numeric)
        return Status::error("field " + f.name + " is not numeric", StatusKind::Refused);
    if (!std::isfinite(value))
        return Status::error("field " + f.name + ": not a finite number", StatusKind::Refused);
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, "%*.*f", f.width, f.decimals, value);
    // snprintf pads to the width and returns the length of the full text, so n above the width
    // means the number needs more room: 1234.5 with width 5 and two decimals gives "1234.50", n =
    // 7.
    if (n < 0 || n > f.width)
        return Status::error("field " + f.name + ": " + std::string(buffer) + " does not fit in " +
                                 std::to_string(f.width) + " characters",
                             StatusKind::Refused);
    // "-0" and "-0.00" read back as 0; store them as such.
    std::string text(buffer);
    // Judged by the printed text, not the value: -0.004 is not zero, yet prints as "-0.00" at two
    // decimals.
    if (std::strtod(buffer, nullptr) == 0.0) {
        std::snprintf(buffer, sizeof buffer, "%*.*f", f.width, f.decimals, 0.0);
        text = buffer;
    }
    putBytes(field, text);
    return Status::ok();
}

Status Record::setLogical(std::size_t field, bool value)
{
    if (Status s = checkField(field, "set logical"); !s)
        return s;
    const FieldInfo &f = (*fields_)[field];
    if (f.type != FieldType::Logical)
        return Status::error("field " + f.name + " is not logical", StatusKind::Refused);
    putBytes(field, value ? "T" : "F");
    return Status::ok();
}

Status Record::setMemo(std::size_t field, std::string_view value)
{
    if (Status s = checkField(field, "set memo"); !s)
        return s;
    const FieldInfo &f = (*fields_)[field];
    if (f.type != FieldType::Memo)
        return Status::error("field " + f.name + " is not a memo", StatusKind::Refused);
    // The image's bytes for the field stay as they are. A later text replaces an earlier one, and
    // "" is kept as an entry, which tells a memo to be removed from one that was not touched.
    pendingMemos_[field] = std::string(value);
    return Status::ok();
}

// The layout is kept, so the new image must follow the same one. Memo texts still pending belonged
// to the former contents and are dropped, or they would be taken for changes to this record.
void Record::assign(std::string image, std::uint32_t recordNumber)
{
    image_ = std::move(image);
    recordNumber_ = recordNumber;
    pendingMemos_.clear();
}

void Record::setDeletedFlag(bool deleted)
{
    // The flag is the image's first byte; a default-constructed record has no image, and the call
    // then does nothing.
    if (!image_.empty())
        image_[0] = deleted ? '*' : ' ';
}

} // namespace xbase
