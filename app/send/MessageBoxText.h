#pragma once
// The main window's message box: its 520-character limit and its character count.

#include <QString>

inline constexpr int MessageBoxLimit = 520;

// The box's count of its text: a line break counts two characters, as the box keeps CR LF.
int MessageBoxLength(const QString &message);

// The message with the stamp appended, no blank put before it; the characters of the stamp
// beyond the limit are dropped, and a message already at or over the limit stays as it is.
QString AppendWithinLimit(const QString &message, const QString &stamp,
                          int limit = MessageBoxLimit);
