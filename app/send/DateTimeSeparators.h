#pragma once
// The system's date and time separators, which stand for "/" and ":" in every date and time
// pattern of the program.

#include <QChar>

struct DateTimeSeparators {
    QChar date = QLatin1Char('/');
    QChar time = QLatin1Char(':');
};

// Read from the process's time locale (LC_TIME, which QCoreApplication takes from the
// environment): the first literal character of its date and of its time format. The C locale
// gives "/" and ":"; a format without a literal keeps the default.
DateTimeSeparators SystemDateTimeSeparators();

// The first character of a strftime pattern outside its conversions, blanks skipped; fallback
// when there is none or it is not a plain ASCII character.
QChar FirstPatternLiteral(const char *pattern, QChar fallback);
