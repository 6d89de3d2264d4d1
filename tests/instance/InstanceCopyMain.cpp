// instance_copy NAME serve [minimized|behind]: runs as the first copy of program NAME with a main
//   window, minimised or behind a second window; prints "ready", then one line per request:
//   "activated minimized=M active=A" with the main window's state once it has been handled.
// instance_copy NAME activate: runs as a later copy; prints "previous=P answered=A".

#include "platform/instance/SingleInstance.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    twinstance::SingleInstance instance(args[1]);

    if (args[2] == u"activate") {
        const bool previous = instance.isPreviousInstanceRunning();
        const bool answered = instance.activatePreviousInstance();
        std::printf("previous=%d answered=%d\n", previous, answered);
        return 0;
    }

    if (instance.isPreviousInstanceRunning()) {
        std::printf("previous\n");
        return 3;
    }
    const QString how = args.value(3);
    QWidget main;
    main.setWindowTitle(QStringLiteral("main"));
    main.show();
    QWidget other;
    if (how == u"minimized") {
        main.showMinimized();
    } else if (how == u"behind") {
        other.show();
        other.raise();
        other.activateWindow();
    }
    instance.setMainWindow(&main);
    QObject::connect(&instance, &twinstance::SingleInstance::activationRequested, &app, [&main] {
        // Activation reaches the widget through the platform's event queue.
        QTimer::singleShot(200, &main, [&main] {
            std::printf("activated minimized=%d active=%d\n", main.isMinimized(),
                        main.isActiveWindow());
            std::fflush(stdout);
        });
    });
    QTimer::singleShot(200, &app, [&main] {
        std::printf("ready minimized=%d active=%d\n", main.isMinimized(), main.isActiveWindow());
        std::fflush(stdout);
    });
    return app.exec();
}
