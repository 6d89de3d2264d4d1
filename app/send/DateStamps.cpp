/*
 * Builds fixed-width date and time texts from zero-padded two-digit parts, joined by the caller's
 * separators. The public functions differ in the order of parts and in the blanks they add; the
 * year, hour and AM/PM rules live in the shared helpers.
 */
#include "DateStamps.h"

namespace
{

QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString TwoDigitYear(const QDate &date)
{
    // The remainder keeps the sign of the year, so a negative one is turned positive before
    // padding; 2005 gives "05".
    const int year = date.year() % 100;
    return TwoDigits(year < 0 ? -year : year);
}

QString Hour12(const QTime &time)
{
    // Hours 0 and 12 both leave remainder 0 and show as 12; 13 shows as "01".
    const int hour = time.hour() % 12;
    return TwoDigits(hour == 0 ? 12 : hour);
}

QString Meridiem(const QTime &time)
{
    return time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
}

} // namespace

QString LogDateText(const QDate &date, const DateTimeSeparators &separators)
{
    return TwoDigitYear(date) + separators.date + TwoDigits(date.month()) + separators.date +
           TwoDigits(date.day());
}

QString LogReportStartDate(const QDate &today, int days, const DateTimeSeparators &separators)
{
    // Widened first so that 1 - days cannot overflow an int; 7 days moves back 6, and 0 days gives
    // tomorrow.
    return LogDateText(today.addDays(1 - qint64(days)), separators);
}

QString LogTimeText(const QTime &time, const DateTimeSeparators &separators)
{
    return Hour12(time) + separators.time + TwoDigits(time.minute()) + separators.time +
           TwoDigits(time.second()) + QLatin1Char(' ') + Meridiem(time);
}

QString StatusTimeStamp(const QTime &time, const DateTimeSeparators &separators)
{
    return QLatin1Char(' ') + LogTimeText(time, separators);
}

QString DateStampText(const QDate &date, const DateTimeSeparators &separators)
{
    return TwoDigits(date.month()) + separators.date + TwoDigits(date.day()) + separators.date +
           TwoDigitYear(date) + QLatin1Char(' ');
}

QString TimeOfDayStampText(const QTime &time, const DateTimeSeparators &separators)
{
    return Hour12(time) + separators.time + TwoDigits(time.minute()) + QLatin1Char(' ') +
           Meridiem(time) + QLatin1Char(' ');
}
