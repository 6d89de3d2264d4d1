#pragma once
// The main window's send flags, which connect the send routine, the status memo and the
// scheduler. All false after start-up.

struct SendFlags {
    bool sendBusy = false;               // a send runs; no second one starts
    bool scheduledSendActive = false;    // the scheduler is handling a scheduled message
    bool scheduledSendSucceeded = false; // set by the status memo, cleared by the scheduler
};
