#pragma once
// The date and time rules of scheduled messages: what the Send Later window shows and stores,
// and how the scheduler's tick reads a stored record back. Pure functions, no windows.

#include "DateTimeSeparators.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

// The hour and minute boxes and the AM/PM choice for a moment: 00:40 is "12" "40" AM,
// 12:05 is "12" "05" PM, 15:07 is "03" "07" PM.
struct TwelveHourFields {
    QString hour;
    QString minute;
    bool pm = false;
};
TwelveHourFields TwelveHourFieldsOf(const QTime &time);

// One step of the spin button on the hour box. The hour wraps 12 -> 01 going up and 01 -> 12
// going down; reaching exactly 12 going up or 11 going down swaps AM and PM. Empty when the box
// holds no whole number (the window then shows InvalidIntegerText).
struct SpunHour {
    QString hour;
    bool pm = false;
};
std::optional<SpunHour> SpinHour(const QString &hourText, bool pm, bool up);

// One step on the minute box: 59 -> 00 up, 00 -> 59 down; the hour is not touched.
std::optional<QString> SpinMinute(const QString &minuteText, bool up);

// The calendar's month arrows: the day is kept and cut to the new month's length.
QDate StepMonth(const QDate &date, int months);

// "MMMM, YYYY" with the English month name, whatever the locale: "March, 1997".
QString MonthLabelText(const QDate &date);

// The moment picked: hour 1..12 and minute 0..59 on the 12-hour clock, seconds 0. Empty when a
// box is empty, not a number or out of range (the window then shows InvalidDateTimeText).
std::optional<QTime> PickedTime(const QString &hourText, const QString &minuteText, bool pm);

// The texts of the platform's conversion errors.
QString InvalidDateTimeText(const QDate &day, const QString &hourText, const QString &minuteText,
                            bool pm);
QString InvalidIntegerText(const QString &text);

// DDATE "yy/mm/dd" and DTIME "hh:mm:ss" (24-hour clock, seconds always 00) of a stored record.
QString ScheduledDateText(const QDate &day, const DateTimeSeparators &separators);
QString ScheduledTimeText(const QTime &time, const DateTimeSeparators &separators);

// A stored day read back as (two-digit year, month, day): both sides of the tick's comparison
// carry two-digit years, read as 1900 + yy.
struct ScheduledDay {
    int year = 0; // 1900 + yy
    int month = 0;
    int day = 0;
    auto operator<=>(const ScheduledDay &) const = default;
};
std::optional<ScheduledDay> ReadScheduledDay(const QString &ddate,
                                             const DateTimeSeparators &separators);
ScheduledDay ScheduledDayOf(const QDate &today);

// Minutes since midnight of a stored "hh:mm:ss" (the seconds are read but not used).
std::optional<int> ReadScheduledMinute(const QString &dtime, const DateTimeSeparators &separators);

// What one check does with the first pending record.
enum class ScheduleVerdict {
    Wait,         // a later day, or due later today
    DeleteUnsent, // its day has passed
    Send,         // today, and its minute has come
    Unreadable,   // DDATE or DTIME cannot be read
};
ScheduleVerdict JudgeScheduled(const QString &ddate, const QString &dtime, const QDateTime &now,
                               const DateTimeSeparators &separators);
