/*
 * Wraps Qt's event delivery so that timer events to the titled status window are clocked and
 * appended to steps, while other events pass straight through.
 */
#include "StepTimingApplication.h"

#include <QWidget>
#include <ctime>

namespace
{

double ThreadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

} // namespace

StepTimingApplication::StepTimingApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool StepTimingApplication::notify(QObject *receiver, QEvent *event)
{
    // The widget check must come before the cast, which is only valid for a QWidget.
    if (event->type() != QEvent::Timer || !receiver->isWidgetType() ||
        static_cast<QWidget *>(receiver)->windowTitle() != QLatin1String("Tellwave Status"))
        return QApplication::notify(receiver, event);
    const double cpuStart = ThreadCpuMilliseconds();
    const Clock::time_point start = Clock::now();
    const bool handled = QApplication::notify(receiver, event);
    // Recorded after delivery, so a tick nested inside another is stored first and counts in both
    // durations.
    steps.push_back({start, std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
                     ThreadCpuMilliseconds() - cpuStart});
    return handled;
}
