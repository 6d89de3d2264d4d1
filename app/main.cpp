// Start-up: one copy per user unless the debug marker is there, then the windows that live for
// the whole run, in their order, and the clock. Every way this ends is exit code 0.

#include "app/config/ConfigurationValues.h"
#include "app/config/ProfileAccess.h"
#include "app/forms/DebugMode.h"
#include "app/forms/MainForm.h"
#include "app/forms/PlaceholderWindow.h"
#include "app/help/HelpFile.h"

#include "platform/db/ApplicationErrorBox.h"
#include "platform/db/QtBoxService.h"
#include "platform/db/TApolloEnv.h"
#include "platform/help/HelpViewer.h"
#include "platform/help/HelpWindow.h"
#include "platform/instance/SingleInstance.h"

#include <QApplication>
#include <QTimer>

namespace
{

// Until the configuration window is built, a send reads the values it would hold: the profile
// file's, read afresh at each send.
SendConfiguration ConfigurationFromProfile()
{
    using namespace tellwave::config;
    SendConfiguration config;
    config.comport = readProfileKey(Key::ComPort);
    config.modemInit = readProfileKey(Key::ModemInitString);
    config.pulseDial = pulseDialFromText(readProfileKey(Key::PulseDial));
    config.outsideLine = readProfileKey(Key::OutsideLine);
    config.deliveryRetries = readProfileKey(Key::DeliveryRetries);
    config.yourName = readProfileKey(Key::YourName);
    config.compName = readProfileKey(Key::CompanyName);
    return config;
}

} // namespace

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

    TMainForm mainForm({env, boxes, help, {}});
    if (mainForm.startupFailed())
        return 0;
    instance.setMainWindow(&mainForm);

    PlaceholderWindow systemForm(QStringLiteral("TSystemForm"), QStringLiteral("System Configuration"));
    mainForm.setSystemForm(&systemForm, ConfigurationFromProfile);
    PlaceholderWindow printLogFilter(QStringLiteral("TPrintLogFilter"), QStringLiteral("Message Log Report"));

    mainForm.Timer1()->start();
    mainForm.show();
    app.exec();
    help.quit();
    return 0;
}
