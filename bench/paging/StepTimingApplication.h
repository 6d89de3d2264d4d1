#pragma once
// A QApplication that times every timer tick delivered to the paging status window, i.e. every
// session step, from outside the library.

#include <QApplication>
#include <chrono>
#include <vector>

class StepTimingApplication : public QApplication
{
public:
    using Clock = std::chrono::steady_clock;
    struct Step {
        Clock::time_point start;
        double milliseconds;    // wall clock
        double cpuMilliseconds; // this thread's processor time: without the scheduler's pauses
    };

    StepTimingApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    std::vector<Step> steps;
};
