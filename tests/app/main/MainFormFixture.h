#pragma once
// A main window built on its own in a fresh working directory and Windows directory, with boxes
// answered by a script and the clock pinned.

#include "app/forms/MainForm.h"

#include "platform/db/ScriptedBoxService.h"
#include "platform/db/TApolloEnv.h"
#include "platform/help/HelpViewer.h"
#include "platform/help/HelpWindow.h"

#include "DataTestSupport.h"

#include <QTemporaryDir>

#include <memory>

class MainFormFixture
{
public:
    MainFormFixture();
    ~MainFormFixture();

    // Builds the window; call after preparing the working directory.
    TMainForm &open();
    TMainForm &form() { return *form_; }
    void close() { form_.reset(); }

    // Adds a user and a service through the window's own data sets.
    void addUser(const QString &name, const QString &service, const QString &pagerId);
    void addService(const QString &name, const QString &tel, const QString &speed, int chars,
                    const QString &password);
    void addGroup(const QString &name);
    // Chooses a name in the user box as the operator does, and lets the change run.
    void chooseUser(const QString &name);

    db::ScriptedBoxService boxes;
    db::TApolloEnv env;
    twhelp::HelpViewer help;
    QDateTime clockTime{QDate(2026, 12, 31), QTime(15, 7, 9)};
    SendConfiguration config;

private:
    tellwave::data::test::ScratchDirectory workingDir_;
    QTemporaryDir windowsDir_;
    std::unique_ptr<TMainForm> form_;
};
