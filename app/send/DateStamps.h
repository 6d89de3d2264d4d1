#pragma once
// The date and time texts of the message log, the status memo and the main window's Date and
// Time of Day buttons. The 12-hour clock shows 12 at midnight and noon, never 00.

#include "DateTimeSeparators.h"

#include <QDate>
#include <QString>
#include <QTime>

// "yy/mm/dd": DDATE of a message-log record.
QString LogDateText(const QDate &date, const DateTimeSeparators &separators);

// The first DDATE a report of the last `days` days lists, today included: for 1 day today, for 7
// days the day six days before.
QString LogReportStartDate(const QDate &today, int days, const DateTimeSeparators &separators);

// "hh:mm:ss AM/PM", eleven characters: DTIME of a message-log record.
QString LogTimeText(const QTime &time, const DateTimeSeparators &separators);

// " HH:MM:SS AM/PM": the time stamp that starts a status memo entry.
QString StatusTimeStamp(const QTime &time, const DateTimeSeparators &separators);

// "mm/dd/yy " and "hh:mm AM/PM ": what Date and Time of Day append to the message.
QString DateStampText(const QDate &date, const DateTimeSeparators &separators);
QString TimeOfDayStampText(const QTime &time, const DateTimeSeparators &separators);
