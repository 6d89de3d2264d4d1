#include "PagingSession.h"

#include <cstring>

namespace tellwav
{

namespace
{
PagingSession session;
char scratch[ScratchCapacity + 1];
// Atomic so that even a call from a foreign thread cannot slip past the guard.
std::atomic<bool> busy{false};
} // namespace

PagingSession &Session()
{
    return session;
}

void ResetSession()
{
    session = PagingSession{};
}

char *ScratchLine()
{
    return scratch;
}

bool AcquireBusyFlag()
{
    return !busy.exchange(true);
}

void ReleaseBusyFlag()
{
    busy.store(false);
}

void CopyBounded(char *field, std::size_t capacity, const char *text)
{
    std::size_t n = 0;
    if (text)
        while (n < capacity && text[n] != '\0')
            ++n;
    if (n)
        std::memcpy(field, text, n);
    field[n] = '\0';
}

} // namespace tellwav
