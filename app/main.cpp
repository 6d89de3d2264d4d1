// Start-up: one copy per user unless the debug marker is there, then the windows that live for
// the whole run, in their order, and the clock. Every way this ends is exit code 0.

#include "app/forms/DebugMode.h"
#include "app/forms/FormChrome.h"
#include "app/forms/MainForm.h"
#include "app/forms/ProgramDataSets.h"
#include "app/forms/WindowList.h"
#include "app/forms/WindowRegistry.h"
#include "app/help/HelpFile.h"
#include "platform/db/ApplicationErrorBox.h"
#include "platform/db/QtBoxService.h"
#include "platform/db/TApolloEnv.h"
#include "platform/help/HelpViewer.h"
#include "platform/help/HelpWindow.h"
#include "platform/instance/SingleInstance.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    twinstance::SingleInstance instance;
    if (instance.isPreviousInstanceRunning() && !IsDebugMode()) {
        instance.activatePreviousInstance();
        return 0;
    }

    QApplication::setApplicationName(QStringLiteral("Tellwave"));
    twhelp::HelpViewer help;
    help.setHelpFile(tellwave::helpFilePath());

    db::QtBoxService boxes;
    db::TApolloEnv env;
    env.setErrorHandler(db::ApplicationErrorBox(boxes));

    ProgramDataSets data(env, boxes);
    WindowRegistry windows(env, boxes, help, data);
    RegisterWindows(windows);

    TMainForm mainForm(windows.context());
    if (mainForm.startupFailed())
        return 0;
    instance.setMainWindow(&mainForm);
    windows.create(QStringLiteral("TSystemForm"));
    windows.create(QStringLiteral("TPrintLogFilter"));

    boxes.setProgramWindow(&mainForm);
    boxes.setColour(FormChromeSettings{}.colour);
    mainForm.Timer1()->start();
    mainForm.show();
    app.exec();
    help.quit();
    return 0;
}
