#pragma once
// The send routine, the message log and the status memo read the time through this, so tests
// can pin it.

#include <QDateTime>
#include <functional>

using Clock = std::function<QDateTime()>;

inline QDateTime SystemClockNow()
{
    return QDateTime::currentDateTime();
}
