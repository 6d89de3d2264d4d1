#pragma once
// The line layer of a session: opening and setting the port, the modem's init script, dialling,
// the waits for answers, and dropping the line. Every call returns at once; waits are deadlines
// on the calendar clock tested on later steps.

#include <cstdint>

namespace tellwav
{

// Logs and shows "Initializing Port", then opens and sets the port. 0 on success; otherwise
// the session's result holds 5 to 15 and the port may be open.
int InitPort();
int OpenAndConfigurePort();

// Drops DTR and RTS (not on a direct line) and closes the port when it was opened.
int ClosePort();

// Sends the init script up to its next pause. 1 while the script still runs, 0 when it is done.
int RunInitScript();

// Starts a wait of `seconds` for `expected`, forgetting the input gathered so far.
void StartWait(const char *expected, std::int16_t seconds);

// Reads what has arrived and decides the pending wait: the WaitResult when it ended in this
// call, else 0. The wait is still pending while the session's deadline is not 0.
std::int16_t PollPort();

// Send the dial text and start the CONNECT wait.
int DialNumber();
int DialNumberWithSuffix();

// The most bytes one poll reads, so a flooding line cannot stretch a step.
inline constexpr int PollReadLimit = 1024;

} // namespace tellwav
