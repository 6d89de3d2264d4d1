#include "TextRoutines.h"

#include <algorithm>

namespace
{

constexpr int ZeroPadLimit = 200;

QChar raised(QChar c)
{
    if (c >= u'a' && c <= u'z')
        return QChar(c.unicode() - u'a' + u'A');
    return c;
}

} // namespace

QString ProperCase(const QString &text)
{
    QString result = text;
    const qsizetype length = result.size();
    if (length == 0)
        return result;

    // Positions below are 0-based; the rule counts from 1.
    qsizetype i;
    if (result[0] == u'.') {
        if (length == 1)
            return result;
        result[1] = raised(result[1]);
        i = 2;
    } else {
        result[0] = raised(result[0]);
        i = 1;
    }
    while (i < length) {
        const qsizetype blank = result.indexOf(u' ', i);
        if (blank < 0)
            break;
        const qsizetype c = blank + 1;
        // Stop when the character after the blank is the last or last but one.
        if (c >= length - 2)
            break;
        result[c] = raised(result[c]);
        i = c + 1;
    }
    return result;
}

QString RightTrim(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return text.left(end);
}

void CrToBlank(char *text)
{
    if (text == nullptr)
        return;
    for (; *text != '\0'; ++text)
        if (*text == '\r')
            *text = ' ';
}

void StripDashes(char *text)
{
    // Compacting in place needs no work buffer, so no length limit applies.
    if (text == nullptr)
        return;
    char *out = text;
    const char *in = text;
    for (; *in != '\0'; ++in) {
        if (*in == '-')
            continue;
        if (out != in)
            *out = *in;
        ++out;
    }
    // A text without dashes is not written at all.
    if (out != in)
        *out = '\0';
}

QString ZeroPad(std::int32_t value, int width)
{
    QString digits = QString::number(value);
    const qsizetype target = std::min(width, ZeroPadLimit);
    if (digits.size() < target)
        digits.prepend(QString(target - digits.size(), u'0'));
    return digits;
}
