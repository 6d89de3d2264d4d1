#include "DateTimeSeparators.h"

#include <langinfo.h>

QChar FirstPatternLiteral(const char *pattern, QChar fallback)
{
    if (!pattern)
        return fallback;
    for (const char *p = pattern; *p; ++p) {
        if (*p == '%') {
            ++p;
            if (*p == 'E' || *p == 'O') // modifiers of the next conversion
                ++p;
            if (!*p)
                break;
            continue;
        }
        if (*p == ' ')
            continue;
        // A multi-byte character (a UTF-8 locale's own mark) does not fit one separator.
        if (static_cast<unsigned char>(*p) >= 0x80)
            return fallback;
        return QChar::fromLatin1(*p);
    }
    return fallback;
}

DateTimeSeparators SystemDateTimeSeparators()
{
    DateTimeSeparators separators;
    separators.date = FirstPatternLiteral(nl_langinfo(D_FMT), separators.date);
    separators.time = FirstPatternLiteral(nl_langinfo(T_FMT), separators.time);
    return separators;
}
