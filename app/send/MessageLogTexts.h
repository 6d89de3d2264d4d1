#pragma once
// The texts of the message-log record a send writes before its first call. MustSend stays empty.

#include "DateTimeSeparators.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

struct MessageLogTexts {
    QString ddate;    // "yy/mm/dd"
    QString dtime;    // "hh:mm:ss AM/PM"
    QString username; // the user, or "G:" and the group for a group message
    QStringList msg;  // one memo line per line of the message box
};

// Date and time come from one reading of the clock, so a send at midnight cannot log the old
// day with the new time.
MessageLogTexts MakeMessageLogTexts(const QDateTime &now, const DateTimeSeparators &separators,
                                    bool groupMode, const QString &userName,
                                    const QString &groupName, const QStringList &lines);

// "G:" + group: the user name that stands for a group message in the log and the schedule.
QString GroupPseudoUser(const QString &groupName);
