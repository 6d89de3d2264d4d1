#pragma once
// The send routine: one send from what the main window holds at the moment it starts. The
// window gathers its state into SendState, the routine checks that it may start, builds the
// request, writes the message-log record, takes the group, numeric-only or single-user path and
// reports through SendSteps; the window then restores itself when the send ended normally. The
// Send Mesg button, the scheduled send and the message log's ReSend all come here.

#include "Clock.h"
#include "DateTimeSeparators.h"
#include "MessageLogTexts.h"
#include "PageRequest.h"
#include "SendFlags.h"
#include "SendInput.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// The main window's state as one send reads it.
struct SendState {
    bool groupMode = false; // Select By Group ticked
    QString userBoxText;    // the user box; must not be empty for a send to one user
    QString userName;       // USERNAME of the current user
    // Whether the current service is the user's own: a failed seek leaves another current.
    bool userServiceCurrent = true;
    QString userService;     // PAGERCOMP of the current user
    QString groupName;       // GROUP of the current group
    bool messageLog = false; // Message Log ticked
    SendInput input;         // configuration, current service and user, message, placement
    Clock clock;             // read when the message-log record is written
    DateTimeSeparators separators;
};

// A group's member file as the group path reads it.
struct GroupMemberNames {
    enum class Outcome { Missing, Loaded, Failed };
    Outcome outcome = Outcome::Missing;
    QStringList names;
    QString error; // Failed: why, naming the file
};

// A member found in the users table: the service and pager id as the users view gives them.
struct MemberRecord {
    QString service;
    QString pagerId;
};

// What a send asks of the program, in the order the send needs it. Every status line, notice
// and record goes through here, so the routine itself shows nothing.
class SendSteps
{
public:
    virtual ~SendSteps() = default;

    // Makes the users table current and seeks the user's name there; true when found.
    virtual bool seekUser(const QString &userName) = 0;
    virtual void showNotice(const QString &text) = 0;
    // One time-stamped status line; it takes the place of the Sending label.
    virtual void showStatus(const QString &text) = 0;
    virtual void showSending() = 0;
    virtual void hideSending() = 0;
    // Appends and posts the message-log record, copying the message to the clipboard on the way;
    // false when the table refused it, which the table has already reported.
    virtual bool writeMessageLog(const MessageLogTexts &record) = 0;
    // One library session; returns the result code, the text is in the request's result buffer.
    virtual std::int16_t callLibrary(PageRequest &request) = 0;

    // The group path. The lines of the group's member file in the working directory.
    virtual GroupMemberNames readGroupMembers(const QString &group) = 0;
    // Seeks a member's name in the users table (which then stands on the member).
    virtual std::optional<MemberRecord> lookUpMember(const QString &userName) = 0;
    // Seeks a service in the services table (which then stands on it).
    virtual std::optional<ServiceFields> seekService(const QString &service) = 0;
    // Brings the users view up to date with its current record and makes that user's service
    // the current service again.
    virtual void restoreCurrentService() = 0;
};

enum class SendEnd {
    Busy,        // another send runs: nothing was done or shown
    Refused,     // the user or service check refused it before any request was made
    Ended,       // a path ran to its end: the window restores itself and leaves group mode
    Interrupted, // a platform operation failed or the group's member file is missing: the
                 // window stays as it is
};

// Holds SendFlags::sendBusy for the whole send; every way out clears it and takes the Sending
// label down, unless a status line already replaced it.
SendEnd RunSend(const SendState &state, SendFlags &flags, SendSteps &steps);
