/*
 * The flag is read before being set, so a nested guard never clears it.
 */
#include "SendBusyGuard.h"

SendBusyGuard::SendBusyGuard(SendFlags &flags) : flags_(flags), acquired_(!flags.sendBusy)
{
    flags_.sendBusy = true;
}

SendBusyGuard::~SendBusyGuard()
{
    if (acquired_)
        flags_.sendBusy = false;
}
