#pragma once
// Line settings of a device control block in termios terms.

#include "Comm.h"

#include <termios.h>

namespace twcomm
{

// The termios speed constant of a speed in bits per second; false when the line has none.
bool SpeedConstant(std::uint32_t baudRate, speed_t *speed);
// The speed in bits per second of a termios speed constant, 0 when unknown.
std::uint32_t SpeedInBits(speed_t speed);

// Writes the settings of `dcb` into `settings`. A pseudo-terminal keeps 8 data bits without
// parity whatever is asked, so for one those two are left as they are. Gives 0, or IE_BAUDRATE,
// IE_BYTESIZE or IE_DEFAULT for a value the line cannot take.
int ApplyToTermios(const Dcb &dcb, bool pseudoTerminal, termios *settings);

// Compares what the driver reports after the change with what was asked; gives 0 or the IE_*
// value of the first setting the driver did not take.
int CheckTermios(const termios &asked, const termios &actual, bool pseudoTerminal);

// The device control block that `settings` describe.
Dcb DcbFromTermios(const termios &settings);

} // namespace twcomm
