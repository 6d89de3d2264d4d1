/*
 * Measures and fills the message box, counting each line break as two characters whether it is
 * stored as LF or CR LF.
 */
#include "MessageBoxText.h"

#include <algorithm>

int MessageBoxLength(const QString &message)
{
    const auto breaks = message.count(QLatin1Char('\n'));
    const auto pairs = message.count(QStringLiteral("\r\n"));
    // "a\nb" gives 3 + 1 - 0 = 4, and "a\r\nb" gives 4 + 1 - 1 = 4.
    return static_cast<int>(message.size() + breaks - pairs);
}

QString AppendWithinLimit(const QString &message, const QString &stamp, int limit)
{
    // Clamped at 0 because QString::left returns the whole string for a negative count.
    const int room = std::max(0, limit - MessageBoxLength(message));
    return message + stamp.left(room);
}
