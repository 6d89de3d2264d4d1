/*
 * Maps a port name to its number and a port number to a device path, with 0 standing for a name
 * that is no port.
 */
#include "PortNames.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace twcomm
{

int PortNumber(const char *portName)
{
    if (!portName || strncasecmp(portName, "COM", 3) != 0)
        return 0;
    // For the bare name "COM" this reads the terminating NUL, which fails the range test below
    // before anything past it is read.
    const char digit = portName[3];
    if (digit < '1' || digit > '4')
        return 0;
    const char *rest = portName + 4;
    if (*rest == ':')
        ++rest;
    // "com2:" gives 2, while "COM12" gives 0 because the "2" is left over.
    return *rest == '\0' ? digit - '0' : 0;
}

std::string PortDevicePath(int portNumber)
{
    const std::string variable = "TELLWAVE_COM" + std::to_string(portNumber);
    const char *configured = std::getenv(variable.c_str());
    if (configured && *configured)
        return configured;
    return "/dev/ttyS" + std::to_string(portNumber - 1);
}

} // namespace twcomm
