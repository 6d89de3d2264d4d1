// One paging session through KESTRELPAGE against a simulator that answers at once.
//
// Counters: block_interval_ms, the time per block (between blocks arriving at the terminal);
// step_work_ms, the time the library's steps take per block; waiting_share, the part of a block's
// time spent waiting for the next 250 ms step; longest_step_ms, the longest single step of the
// session, with the median and the longest step's processor time beside it (a lone long step on
// a busy machine is the scheduler's, not the library's). The flood run sends garbage at full speed
// in place of the go-ahead: its longest step shows what reading from a hostile line costs.

#include "PageCall.h"
#include "StepTimingApplication.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <vector>

using namespace twsim;

namespace
{

StepTimingApplication *app = nullptr;

PageCall CallWithBlocks(int blocks)
{
    PageCall call;
    call.pagerIds.clear();
    call.messages.clear();
    for (int i = 1; i <= blocks; ++i) {
        const std::string separator = i == blocks ? "" : "^";
        call.pagerIds += std::to_string(1000 + i) + separator;
        call.messages += "MESSAGE NUMBER " + std::to_string(i) + " FOR THE PAGER" + separator;
    }
    return call;
}

Scenario Prompt()
{
    Scenario scenario;
    scenario.dialDelayMs = 0;
    scenario.answerDelayMs = 0;
    return scenario;
}

void ReportSteps(benchmark::State &state, const SessionOutcome &outcome)
{
    std::vector<double> durations;
    double longestCpu = 0;
    for (const auto &step : app->steps) {
        durations.push_back(step.milliseconds);
        longestCpu = std::max(longestCpu, step.cpuMilliseconds);
    }
    std::sort(durations.begin(), durations.end());
    const auto at = [&durations](double share) {
        return durations.empty()
                   ? 0.0
                   : durations[static_cast<std::size_t>(share * (durations.size() - 1))];
    };
    state.counters["median_step_ms"] = at(0.5);
    state.counters["longest_step_ms"] = at(1.0);
    state.counters["longest_step_cpu_ms"] = longestCpu;
    state.counters["steps"] = static_cast<double>(durations.size());
    state.counters["result"] = outcome.code;
}

void BM_Session(benchmark::State &state)
{
    const int blocks = static_cast<int>(state.range(0));
    for (auto _ : state) {
        app->steps.clear();
        const SessionOutcome outcome = RunSession(Prompt(), CallWithBlocks(blocks));
        state.SetIterationTime(outcome.seconds);
        ReportSteps(state, outcome);

        const auto &received = outcome.line.blocks;
        if (outcome.code != 0 || received.size() < 2) {
            state.SkipWithError("the session did not deliver its blocks");
            return;
        }
        const auto first = received.front().arrived;
        const auto last = received.back().arrived;
        const double interval = std::chrono::duration<double, std::milli>(last - first).count() /
                                static_cast<double>(received.size() - 1);
        double work = 0;
        for (const auto &step : app->steps)
            if (step.start >= first && step.start < last)
                work += step.milliseconds;
        work /= static_cast<double>(received.size() - 1);
        state.counters["block_interval_ms"] = interval;
        state.counters["step_work_ms"] = work;
        state.counters["waiting_share"] = 1.0 - work / interval;
    }
}
BENCHMARK(BM_Session)
    ->Arg(4)
    ->Arg(16)
    ->Arg(48)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

void BM_SessionUnderFlood(benchmark::State &state)
{
    Scenario scenario = Prompt();
    scenario.logon = LogonAnswer::Flood;
    for (auto _ : state) {
        app->steps.clear();
        const SessionOutcome outcome = RunSession(scenario, CallWithBlocks(1));
        state.SetIterationTime(outcome.seconds);
        ReportSteps(state, outcome);
    }
}
BENCHMARK(BM_SessionUnderFlood)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    StepTimingApplication application(argc, argv);
    app = &application;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
