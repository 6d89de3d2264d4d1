// Every window of the program, one registration line each, below the line that names it. A
// window still to be built stands here as a placeholder until its own line replaces it.

#include "app/forms/WindowList.h"

#include "app/forms/AboutBox.h"
#include "app/forms/SystemForm.h"
#include "app/forms/WindowRegistry.h"

void RegisterWindows(WindowRegistry &windows)
{
    // Configuration, created at start-up.
    windows.add<TSystemForm>(QStringLiteral("TSystemForm"));
    // About box.
    windows.add(QStringLiteral("TAboutBox"),
                [](WindowContext &, QWidget *parent) { return new AboutBox(parent); });
    // Users.
    windows.addPlaceholder(QStringLiteral("TUsersForm"), QStringLiteral("Users"));
    // Paging services.
    windows.addPlaceholder(QStringLiteral("TPagerCompForm"), QStringLiteral("Paging Services"));
    // Modem models, opened from the configuration window.
    windows.addPlaceholder(QStringLiteral("TModInitForm"),
                           QStringLiteral("Modem Initialization Strings"));
    // Groups.
    windows.addPlaceholder(QStringLiteral("TGroupsF"), QStringLiteral("Groups"));
    // Quick-message editor.
    windows.addPlaceholder(QStringLiteral("TQuickMsgF"), QStringLiteral("Quick Messages"));
    // Quick-message picker.
    windows.addPlaceholder(QStringLiteral("TQuickMsgDialog"), QStringLiteral("Quick Messages"));
    // Send Later.
    windows.addPlaceholder(QStringLiteral("TSchedule"), QStringLiteral("Send Later"));
    // Scheduled messages, opened from Send Later.
    windows.addPlaceholder(QStringLiteral("TSchedMsgF"), QStringLiteral("Scheduled Messages"));
    // Message log.
    windows.addPlaceholder(QStringLiteral("TMsgLogF"), QStringLiteral("Message Log"));
    // The log report's parameters, created at start-up.
    windows.addPlaceholder(QStringLiteral("TPrintLogFilter"), QStringLiteral("Message Log Report"));
}
