/*
 * Reads the environment afresh on each call into one static buffer, which the next call
 * overwrites.
 */
#include "DefaultPassword.h"

#include "PagingSession.h"

#include <cstdlib>

namespace tellwav
{

const char *DefaultPassword()
{
    static char password[11];
    const char *setting = std::getenv("TELLWAVE_DEFAULT_PASSWORD");
    CopyBounded(password, setting ? setting : "000000");
    return password;
}

} // namespace tellwav
