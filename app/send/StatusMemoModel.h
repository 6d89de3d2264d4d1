#pragma once
// The lines of the main window's status memo: always 22, line 1 the newest entry, line 22 never
// written, so at most the 21 newest entries show. The window's Show_Status hides the Sending
// label, adds the entry here, passes the result to NoteScheduledSend and shows lines().

#include "Clock.h"
#include "DateTimeSeparators.h"
#include "StatusWording.h"

#include <QString>
#include <QStringList>

class StatusMemoModel
{
public:
    static constexpr int LineCount = 22;
    static constexpr int EntryLines = 21;
    static constexpr int LineLimit = 255;

    // An empty clock reads the system's.
    StatusMemoModel(Clock clock, DateTimeSeparators separators);

    // Moves the entries down one line (the 21st is lost) and writes line 1: the time stamp,
    // ":  " and the worded text, cut at 255 characters. Returns the wording.
    WordedStatus addEntry(const QString &text, const StatusContext &context);

    // Empties lines 1 to 21; the memo keeps its 22 lines.
    void clear();

    const QStringList &lines() const { return lines_; }

private:
    Clock clock_;
    DateTimeSeparators separators_;
    QStringList lines_;
};
