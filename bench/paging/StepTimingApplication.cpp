#include "StepTimingApplication.h"

#include <QWidget>

StepTimingApplication::StepTimingApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool StepTimingApplication::notify(QObject *receiver, QEvent *event)
{
    if (event->type() != QEvent::Timer || !receiver->isWidgetType() ||
        static_cast<QWidget *>(receiver)->windowTitle() != QLatin1String("Tellwave Status"))
        return QApplication::notify(receiver, event);
    const Clock::time_point start = Clock::now();
    const bool handled = QApplication::notify(receiver, event);
    steps.push_back(
        {start, std::chrono::duration<double, std::milli>(Clock::now() - start).count()});
    return handled;
}
