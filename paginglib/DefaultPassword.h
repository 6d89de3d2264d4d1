#pragma once

namespace tellwav
{

// The log-on password used when the number text carries none: the environment variable
// TELLWAVE_DEFAULT_PASSWORD (its first 10 characters), else "000000". Never logged.
const char *DefaultPassword();

} // namespace tellwav
