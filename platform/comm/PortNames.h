#pragma once
// Where the port names of the paging system live on this machine.

#include <string>

namespace twcomm
{

// The number n of a port name "COMn" (n 1..4, any case, an optional trailing ":"), else 0.
int PortNumber(const char *portName);

// The device of port n: $TELLWAVE_COMn when set and not empty, else /dev/ttyS(n-1).
std::string PortDevicePath(int portNumber);

} // namespace twcomm
