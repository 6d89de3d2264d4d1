#pragma once
// What the table and window benchmarks share: the folder their tables are built in (and reused
// from by later runs), the peak memory of one benchmark, and a main that runs them under the
// offscreen platform with that folder as the working directory.

#include "app/data/TableLayouts.h"
#include "platform/xbase/Table.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <functional>
#include <string>

namespace benchsupport
{

// $TELLWAVE_BENCH_DIR, default a folder in the system's temporary folder; created when missing.
std::filesystem::path benchDir();

// Peak resident memory from here on: what building a table left in the allocator's free lists
// goes back first, so it does not count.
void resetPeakMemory();
// The counter "peak_MB": the peak since resetPeakMemory().
void peakMemory(benchmark::State &state);

// The table `name` in benchDir() with the fields of the program's table `id`, filled by `fill`
// (deferred syncs, exclusive use) and given the table's tags; one left complete by an earlier run
// is reused. Returns `name`, empty when building failed.
std::string BuildProgramTableOnce(const std::string &name, tellwave::data::TableId id,
                                  const std::function<bool(xbase::Table &)> &fill);

// The whole main of a benchmark program.
int runBenchmarks(int argc, char **argv);

} // namespace benchsupport

#define BENCH_REQUIRE(cond)                                                                        \
    if (!(cond)) {                                                                                 \
        state.SkipWithError(#cond);                                                                \
        return;                                                                                    \
    }
