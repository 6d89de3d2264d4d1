#pragma once
// Opens the program's windows offscreen as start-up would, over real tables in a scratch working
// directory and a real "pager.ini" in a scratch Windows directory. Every box is answered by a
// script (queue answers on `boxes`, read what was shown there) and the clock is pinned.
//
//     WindowFixture f;
//     f.startProgram();                               // tables, main and configuration windows
//     auto *users = f.open<TUsersForm>("TUsersForm"); // created on first use, shown, active
//     QVERIFY(users);
//
// A window that needs neither the main window nor the configuration window can start from
// makeTablesReady() instead of startProgram().

#include "ScratchDirectory.h"
#include "app/config/ProfileKeys.h"
#include "app/forms/MainForm.h"
#include "app/forms/ProgramDataSets.h"
#include "app/forms/SystemForm.h"
#include "app/forms/WindowRegistry.h"
#include "platform/db/ScriptedBoxService.h"
#include "platform/db/TApolloEnv.h"
#include "platform/help/HelpViewer.h"
#include "platform/help/HelpWindow.h"

#include <QDateTime>
#include <memory>

class WindowFixture
{
public:
    // Every window of the program registered; no window made yet, no table created.
    WindowFixture();
    ~WindowFixture();
    WindowFixture(const WindowFixture &) = delete;
    WindowFixture &operator=(const WindowFixture &) = delete;

    // Creates the missing tables and opens the program's data sets on them, as the main
    // window's creation does; false (and the reason recorded as a test failure) when it fails.
    bool makeTablesReady();
    // Start-up: the main window (whose creation makes the tables ready), then the configuration
    // window from "pager.ini". When the tables cannot be made ready, only the main window exists
    // and its startupFailed() says so.
    TMainForm &startProgram();
    // Deletes the windows start-up made, the configuration window first, and closes the
    // program's data sets, as the end of the run does.
    void closeProgram();

    TMainForm *mainForm() const { return mainForm_.get(); }
    TSystemForm *systemForm() { return windows.context().systemForm; }
    WindowContext &context() { return windows.context(); }

    // Opens the window through the registry and waits until it is the active window; null (and
    // a recorded test failure) when it is not registered or did not become active.
    QWidget *open(const QString &className);
    template <class Window> Window *open(const char *className)
    {
        QWidget *opened = open(QLatin1String(className));
        auto *window = qobject_cast<Window *>(opened);
        if (opened != nullptr && window == nullptr)
            failWrongClass(className);
        return window;
    }

    // Writes one key of "pager.ini" in the scratch Windows directory.
    static bool setProfile(const tellwave::config::ProfileKey &key, const QString &value);

    tellwave::test::ScratchDirectory workingDir;
    tellwave::test::ScratchWindowsDirectory windowsDir;
    db::ScriptedBoxService boxes;
    db::TApolloEnv env;
    twhelp::HelpViewer help;
    ProgramDataSets data{env, boxes};
    QDateTime clockTime{QDate(2026, 12, 31), QTime(15, 7, 9)};
    WindowRegistry windows;

private:
    static void failWrongClass(const char *className);

    std::unique_ptr<TMainForm> mainForm_;
};
