/*
 * Keeps the memo as a fixed list of lines that are overwritten in place, so the line count never
 * changes.
 */
#include "StatusMemoModel.h"

#include "DateStamps.h"

#include <utility>

StatusMemoModel::StatusMemoModel(Clock clock, DateTimeSeparators separators)
    : clock_(clock ? std::move(clock) : Clock(SystemClockNow)), separators_(separators)
{
    for (int n = 0; n < LineCount; ++n)
        lines_.append(QString());
}

WordedStatus StatusMemoModel::addEntry(const QString &text, const StatusContext &context)
{
    // Runs from the bottom up; the other direction would copy the newest entry into every line.
    for (int n = EntryLines - 1; n >= 1; --n)
        lines_[n] = lines_[n - 1];
    const WordedStatus worded = WordStatus(text, context);
    const QString entry =
        StatusTimeStamp(clock_().time(), separators_) + QStringLiteral(":  ") + worded.text;
    // The limit counts the time stamp too, while the returned wording stays uncut.
    lines_[0] = entry.left(LineLimit);
    return worded;
}

void StatusMemoModel::clear()
{
    for (int n = EntryLines - 1; n >= 0; --n)
        lines_[n].clear();
}
