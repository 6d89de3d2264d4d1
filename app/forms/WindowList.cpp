// Every window of the program, one registration line each, below the line that names it. A
// window still to be built stands here as a placeholder until its own line replaces it.

#include "app/forms/WindowList.h"

#include "app/forms/AboutBox.h"
#include "app/forms/GroupsF.h"
#include "app/forms/ModInitForm.h"
#include "app/forms/MsgLogF.h"
#include "app/forms/PagerCompForm.h"
#include "app/forms/PrintLogFilter.h"
#include "app/forms/QuickMsgDialog.h"
#include "app/forms/QuickMsgF.h"
#include "app/forms/SchedMsgForm.h"
#include "app/forms/Schedule.h"
#include "app/forms/SystemForm.h"
#include "app/forms/UsersForm.h"
#include "app/forms/WindowRegistry.h"

void RegisterWindows(WindowRegistry &windows)
{
    // Configuration, created at start-up.
    windows.add<TSystemForm>(QStringLiteral("TSystemForm"));
    // About box.
    windows.add(QStringLiteral("TAboutBox"),
                [](WindowContext &, QWidget *parent) { return new AboutBox(parent); });
    // Users.
    windows.add<TUsersForm>(QStringLiteral("TUsersForm"));
    // Paging services.
    windows.add<TPagerCompForm>(QStringLiteral("TPagerCompForm"));
    // Modem models, opened from the configuration window.
    windows.add<TModInitForm>(QStringLiteral("TModInitForm"));
    // Groups.
    windows.add<TGroupsF>(QStringLiteral("TGroupsF"));
    // Quick-message editor.
    windows.add<TQuickMsgF>(QStringLiteral("TQuickMsgF"));
    // Quick-message picker.
    windows.add<TQuickMsgDialog>(QStringLiteral("TQuickMsgDialog"));
    // Send Later.
    windows.add<TSchedule>(QStringLiteral("TSchedule"));
    // Scheduled messages, opened from Send Later.
    windows.add<TSchedMsgF>(QStringLiteral("TSchedMsgF"));
    // Message log.
    windows.add<TMsgLogF>(QStringLiteral("TMsgLogF"));
    // The log report's parameters, created at start-up.
    windows.add<TPrintLogFilter>(QStringLiteral("TPrintLogFilter"));
}
