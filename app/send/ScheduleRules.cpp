/*
 * Converts between the schedule's stored date and time texts, the twelve-hour boxes of its editor
 * and real dates and times, and decides what becomes of a stored entry. Box texts pass through a
 * tolerant number reader, while stored texts must match a fixed layout. Stored texts are written
 * and read with the same separators: an entry written with others is unreadable. Functions that
 * can meet bad text return an empty optional, so the caller has to test before using the value.
 */
#include "ScheduleRules.h"

#include <QDateTime>
#include <array>

namespace
{

// Two is the least width, not a limit: 5 gives "05" and 123 stays "123".
QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// A box's text as the platform's integer conversion reads it: blanks around, optional sign.
std::optional<int> WholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// Exactly two digits at position `at` of `text`.
std::optional<int> TwoDigitsAt(const QString &text, int at)
{
    if (at + 2 > text.size())
        return std::nullopt;
    const QChar high = text.at(at);
    const QChar low = text.at(at + 1);
    // Checked digit by digit because toInt would also accept a sign, as in "+5".
    if (high < QLatin1Char('0') || high > QLatin1Char('9') || low < QLatin1Char('0') ||
        low > QLatin1Char('9'))
        return std::nullopt;
    return (high.unicode() - '0') * 10 + (low.unicode() - '0');
}

// "dd?dd?dd" with `separator` at both places, blanks after it tolerated (the field is padded).
std::optional<std::array<int, 3>> ThreeTwoDigitParts(const QString &text, QChar separator)
{
    const QString body = text.trimmed();
    // The length is tested first, which keeps at(2) and at(5) inside the text. "25/03/07" gives
    // 25, 3 and 7; "25/3/7" is refused.
    if (body.size() != 8 || body.at(2) != separator || body.at(5) != separator)
        return std::nullopt;
    const auto a = TwoDigitsAt(body, 0);
    const auto b = TwoDigitsAt(body, 3);
    const auto c = TwoDigitsAt(body, 6);
    if (!a || !b || !c)
        return std::nullopt;
    return std::array<int, 3>{*a, *b, *c};
}

const char *const EnglishMonths[] = {"January",   "February", "March",    "April",
                                     "May",       "June",     "July",     "August",
                                     "September", "October",  "November", "December"};

} // namespace

TwelveHourFields TwelveHourFieldsOf(const QTime &time)
{
    TwelveHourFields fields;
    const int hour = time.hour();
    fields.minute = TwoDigits(time.minute());
    fields.pm = hour >= 12;
    // Hour 0 shows as 12 AM, 12 as 12 PM and 13 as 01 PM.
    fields.hour = TwoDigits(hour % 12 == 0 ? 12 : hour % 12);
    return fields;
}

std::optional<SpunHour> SpinHour(const QString &hourText, bool pm, bool up)
{
    const auto hour = WholeNumber(hourText);
    if (!hour)
        return std::nullopt;
    int next = *hour + (up ? 1 : -1);
    if (up && next > 12)
        next = 1;
    if (!up && next < 1)
        next = 12;
    // The half of the day changes between 11 and 12, not where the number wraps: 11 AM up gives 12
    // PM, while 12 PM up gives 01 PM. Going down, 12 PM gives 11 AM.
    if ((up && next == 12) || (!up && next == 11))
        pm = !pm;
    return SpunHour{TwoDigits(next), pm};
}

std::optional<QString> SpinMinute(const QString &minuteText, bool up)
{
    const auto minute = WholeNumber(minuteText);
    if (!minute)
        return std::nullopt;
    int next = *minute + (up ? 1 : -1);
    // The minute wraps on its own and carries nothing into the hour: 59 up gives "00" and 00 down
    // gives "59".
    if (next > 59)
        next = 0;
    if (next < 0)
        next = 59;
    return TwoDigits(next);
}

QDate StepMonth(const QDate &date, int months)
{
    // QDate::addMonths keeps the day and cuts it to the target month's length.
    return date.addMonths(months);
}

QString MonthLabelText(const QDate &date)
{
    // An invalid date has month 0, which would index before the first name.
    if (!date.isValid())
        return QString();
    return QLatin1String(EnglishMonths[date.month() - 1]) + QStringLiteral(", ") +
           QString::number(date.year());
}

std::optional<QTime> PickedTime(const QString &hourText, const QString &minuteText, bool pm)
{
    const auto hour = WholeNumber(hourText);
    const auto minute = WholeNumber(minuteText);
    if (!hour || !minute || *hour < 1 || *hour > 12 || *minute < 0 || *minute > 59)
        return std::nullopt;
    // The remainder turns 12 into 0 before the afternoon's 12 is added: 12 AM is 0, 12 PM is 12
    // and 3 PM is 15.
    const int hour24 = (*hour % 12) + (pm ? 12 : 0);
    return QTime(hour24, *minute, 0);
}

QString InvalidDateTimeText(const QDate &day, const QString &hourText, const QString &minuteText,
                            bool pm)
{
    // The hour and minute go in as typed, so the operator sees the very text that was refused.
    const QString moment = QString::number(day.month()) + QLatin1Char('/') +
                           QString::number(day.day()) + QLatin1Char('/') +
                           QString::number(day.year()) + QLatin1Char(' ') + hourText +
                           QLatin1Char(':') + minuteText + QStringLiteral(":00 ") +
                           (pm ? QStringLiteral("PM") : QStringLiteral("AM"));
    return QStringLiteral("'%1' is not a valid date and time").arg(moment);
}

QString InvalidIntegerText(const QString &text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

QString ScheduledDateText(const QDate &day, const DateTimeSeparators &separators)
{
    // 7 March 2025 gives "25/03/07" with the default separators; the century is not stored.
    return TwoDigits(day.year() % 100) + separators.date + TwoDigits(day.month()) +
           separators.date + TwoDigits(day.day());
}

QString ScheduledTimeText(const QTime &time, const DateTimeSeparators &separators)
{
    // Stored on the 24-hour clock, unlike the boxes, with seconds fixed at zero: 2:05 PM gives
    // "14:05:00".
    return TwoDigits(time.hour()) + separators.time + TwoDigits(time.minute()) + separators.time +
           QStringLiteral("00");
}

std::optional<ScheduledDay> ReadScheduledDay(const QString &ddate,
                                             const DateTimeSeparators &separators)
{
    const auto parts = ThreeTwoDigitParts(ddate, separators.date);
    if (!parts)
        return std::nullopt;
    const ScheduledDay day{1900 + (*parts)[0], (*parts)[1], (*parts)[2]};
    if (!QDate(day.year, day.month, day.day).isValid())
        return std::nullopt;
    return day;
}

ScheduledDay ScheduledDayOf(const QDate &today)
{
    // Puts today into the same 1900-based years that ReadScheduledDay gives, so the two can be
    // compared: 2025 becomes 1925 on both sides. The year serves comparison only and is not the
    // calendar year.
    return ScheduledDay{1900 + today.year() % 100, today.month(), today.day()};
}

std::optional<int> ReadScheduledMinute(const QString &dtime, const DateTimeSeparators &separators)
{
    const auto parts = ThreeTwoDigitParts(dtime, separators.time);
    if (!parts || (*parts)[0] > 23 || (*parts)[1] > 59 || (*parts)[2] > 59)
        return std::nullopt;
    // Minutes since midnight: "14:05:30" gives 14 * 60 + 5 = 845. The seconds must be in range but
    // are then dropped.
    return (*parts)[0] * 60 + (*parts)[1];
}

ScheduleVerdict JudgeScheduled(const QString &ddate, const QString &dtime, const QDateTime &now,
                               const DateTimeSeparators &separators)
{
    const auto day = ReadScheduledDay(ddate, separators);
    const auto minute = ReadScheduledMinute(dtime, separators);
    // Comes before any comparison, so a damaged text is never taken for a past day and deleted.
    if (!day || !minute)
        return ScheduleVerdict::Unreadable;
    const ScheduledDay today = ScheduledDayOf(now.date());
    // The day alone decides here: an entry of yesterday is dropped unsent whatever its time.
    if (*day < today)
        return ScheduleVerdict::DeleteUnsent;
    const int nowMinute = now.time().hour() * 60 + now.time().minute();
    // Due from the start of its minute: an entry for 14:05 is sent at 14:05:00 and at any later
    // time that day. Later days fall through to Wait.
    if (*day == today && *minute <= nowMinute)
        return ScheduleVerdict::Send;
    return ScheduleVerdict::Wait;
}
