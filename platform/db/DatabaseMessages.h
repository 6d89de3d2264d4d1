/*
 * Builds the message texts, putting the field name or the refused input into those that have a
 * place marker. The functions are inline, so several source files can include this header without
 * duplicate definitions. They only return text; showing it or asking the question is up to the
 * caller.
 */
#pragma once
// The texts with which data sets and data-aware controls refuse an operation or ask first.

#include <QString>

namespace db::messages
{

inline QString emptyDataSet()
{
    return QStringLiteral("Cannot perform this operation on an empty dataset");
}
inline QString closedDataSet()
{
    return QStringLiteral("Cannot perform this operation on a closed dataset");
}
inline QString notEditing()
{
    return QStringLiteral("Dataset not in edit or insert mode");
}
inline QString fieldRequired(const QString &field)
{
    return QStringLiteral("Field '%1' must have a value").arg(field);
}
inline QString fieldNotFound(const QString &field)
{
    return QStringLiteral("Field '%1' not found").arg(field);
}
inline QString notAnInteger(const QString &text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}
inline QString notANumber(const QString &text)
{
    return QStringLiteral("'%1' is not a valid floating point value").arg(text);
}
inline QString outOfRange(const QString &text, const QString &field)
{
    // The two-argument arg fills both markers in one pass. A typed "%2" therefore stays as typed,
    // where chained arg calls would put the field name into it.
    return QStringLiteral("Value '%1' does not fit field '%2'").arg(text, field);
}
inline QString deleteRecordQuestion()
{
    return QStringLiteral("Delete record?");
}
inline QString confirmCaption()
{
    return QStringLiteral("Confirm");
}

} // namespace db::messages
