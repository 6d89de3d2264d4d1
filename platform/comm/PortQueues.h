#pragma once
// What the calls and the notifications share about an open port; runs under the table's lock.

#include "PortTable.h"

#include <sys/types.h>

namespace twcomm
{

// Moves what the driver holds into the port's receive queue and gives the count moved (< 0 with
// errno set when the read failed). With `discardWhenFull`, bytes that find no room are read and
// dropped, raising CE_RXOVER, so that the driver never stays readable.
ssize_t FillReceiveQueue(OpenPort &port, bool discardWhenFull);

// Bytes in the receive queue and in the driver.
std::uint16_t ReceiveCount(const OpenPort &port);
// Bytes the driver still has to send.
std::uint16_t TransmitCount(const OpenPort &port);

// Records into the event word the events of the mask that happened since the last look.
void CollectEvents(OpenPort &port);

// Ends the notifications of port `id`; CloseComm calls it.
void StopCommNotification(int id);

} // namespace twcomm
