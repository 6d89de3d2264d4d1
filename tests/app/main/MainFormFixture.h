#pragma once
// A main window built on its own in a fresh working directory and Windows directory, with boxes
// answered by a script and the clock pinned, plus a small directory of users and services.

#include "DataTestSupport.h"
#include "WindowFixture.h"

class MainFormFixture : public WindowFixture
{
public:
    // Builds the main window, then the configuration window from "pager.ini", as start-up does;
    // call after preparing the working directory and the profile.
    TMainForm &open() { return startProgram(); }
    TMainForm &form() { return *mainForm(); }
    TSystemForm &systemForm() { return *WindowFixture::systemForm(); }
    void close() { closeProgram(); }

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
};
