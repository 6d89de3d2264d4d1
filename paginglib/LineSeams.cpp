#include "LineSeams.h"

#include "PagingSession.h"

#include <ctime>

namespace tellwav
{

namespace
{

// Seconds since 1970 in UTC rather than local time: only differences and equal seconds are used,
// and a local clock would jump an hour at a daylight-saving change, stretching or ending a wait.
class CalendarClock final : public Clock
{
public:
    std::int64_t nowSeconds() override { return static_cast<std::int64_t>(std::time(nullptr)); }
};

LinePort *installedPort = nullptr;
Clock *installedClock = nullptr;

} // namespace

Clock &SystemClock()
{
    static CalendarClock clock;
    return clock;
}

void InstallLineSeams(LinePort *port, Clock *clock)
{
    installedPort = port;
    installedClock = clock;
}

LinePort &Line()
{
    return *installedPort;
}

Clock &Time()
{
    return *installedClock;
}

bool LineSeamsInstalled()
{
    return installedPort && installedClock;
}

void WriteToPort(const void *bytes, int size)
{
    Line().write(Session().portId, bytes, size);
}

} // namespace tellwav
