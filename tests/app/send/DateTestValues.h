#pragma once
// Separators and moments the date and time tests of the send logic share.

#include "app/send/DateTimeSeparators.h"

#include <QDateTime>

namespace
{

const DateTimeSeparators Slash;
const DateTimeSeparators Dots{QLatin1Char('.'), QLatin1Char('.')};

inline QDateTime At(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

} // namespace
