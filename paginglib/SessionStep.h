#pragma once
// The session state machine, one step per tick of the status window's timer.

namespace tellwav
{

// Does the work of one step. 1 when the session has ended, else 0.
int SessionStep();

// After a failure: wait for the terminal to log off by itself, then drop the line.
void AbortSession();

} // namespace tellwav
