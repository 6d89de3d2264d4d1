#pragma once
// A main window built on its own in a fresh working directory and Windows directory, with boxes
// answered by a script and the clock pinned.

#include "DataTestSupport.h"
#include "app/config/ProfileKeys.h"
#include "app/forms/MainForm.h"
#include "app/forms/SystemForm.h"
#include "platform/db/ScriptedBoxService.h"
#include "platform/db/TApolloEnv.h"
#include "platform/help/HelpViewer.h"
#include "platform/help/HelpWindow.h"

#include <QTemporaryDir>
#include <memory>

class MainFormFixture
{
public:
    MainFormFixture();
    ~MainFormFixture();

    // Builds the main window, then the configuration window from "pager.ini", as start-up does;
    // call after preparing the working directory and the profile.
    TMainForm &open();
    TMainForm &form() { return *form_; }
    TSystemForm &systemForm() { return *systemForm_; }
    void close();

    // Writes one key of "pager.ini" in this test's Windows directory.
    static void setProfile(const tellwave::config::ProfileKey &key, const QString &value);

    // Adds a user and a service through the window's own data sets.
    void addUser(const QString &name, const QString &service, const QString &pagerId);
    void addService(const QString &name, const QString &tel, const QString &speed, int chars,
                    const QString &password);
    void addGroup(const QString &name);
    // Services Metro (terminal 555) and Zeta (777), user Ann Lee at Metro with pager id 1001,
    // and group SALES.
    void addDirectory();
    // Chooses a name in the user box as the operator does, and lets the change run.
    void chooseUser(const QString &name);

    db::ScriptedBoxService boxes;
    db::TApolloEnv env;
    twhelp::HelpViewer help;
    QDateTime clockTime{QDate(2026, 12, 31), QTime(15, 7, 9)};

private:
    tellwave::data::test::ScratchDirectory workingDir_;
    QTemporaryDir windowsDir_;
    std::unique_ptr<TMainForm> form_;
    std::unique_ptr<TSystemForm> systemForm_;
};
