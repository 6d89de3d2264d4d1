#pragma once
// The scheduler: every fifth second of the main window's clock, once the Send Later window exists,
// the first pending scheduled message is looked at. One due today whose minute has come is sent
// through the main window's own send routine and deleted when that send succeeded; one whose day
// has passed is deleted unsent; anything else waits. At most one record per check.

#include "app/forms/WindowContext.h"

#include <QString>

// Steps 2 to 11 of the main window's one-second tick; `clockText` is what the main window's clock
// shows, for the Send Later window's clock.
void SchedulerTick(TMainForm &main, WindowContext &context, const QString &clockText);

// Sends the scheduled message the schedule view stands on, as if the operator had loaded it and
// pressed Send Mesg with the message log off; the main window's mode is put back afterwards.
void SendSchMsg(TMainForm &main);
