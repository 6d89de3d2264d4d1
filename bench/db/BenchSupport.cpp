/*
 * Gives the benchmarks reusable tables, peak-memory readings from Linux's /proc, and a main with
 * the application object they need. resetPeakMemory belongs before the measured work and
 * peakMemory after it, since the second reads the mark the first resets.
 */
#include "BenchSupport.h"

#include <QApplication>
#include <QDir>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <string>

namespace benchsupport
{

std::filesystem::path benchDir()
{
    const char *env = std::getenv("TELLWAVE_BENCH_DIR");
    std::filesystem::path dir = env ? std::filesystem::path(env)
                                    : std::filesystem::temp_directory_path() / "tellwave-db-bench";
    std::filesystem::create_directories(dir);
    return dir;
}

void resetPeakMemory()
{
    malloc_trim(0);
    // Linux resets the high-water mark on request.
    std::ofstream("/proc/self/clear_refs") << "5";
}

void peakMemory(benchmark::State &state)
{
    // The kernel gives the value in kB: "VmHWM: 204800 kB" becomes 200. std::stod skips the
    // leading blanks and stops at the unit.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            state.counters["peak_MB"] = std::stod(line.substr(6)) / 1024.0;
}

std::string BuildProgramTableOnce(const std::string &name, tellwave::data::TableId id,
                                  const std::function<bool(xbase::Table &)> &fill)
{
    namespace fs = std::filesystem;
    const fs::path path = benchDir() / (name + ".dbf");
    // Only the presence of both files is checked, so after a change to the layout or to fill the
    // old files must be deleted to get a new table.
    if (fs::exists(path) && fs::exists(fs::path(path).replace_extension(".cdx")))
        return name;
    // Clears what an incomplete build left behind, the memo file included, before creating the
    // table again.
    for (const char *ext : {".dbf", ".cdx", ".fpt"})
        fs::remove(fs::path(path).replace_extension(ext));
    const tellwave::data::TableLayout &layout = tellwave::data::layoutOf(id);
    std::vector<xbase::FieldSpec> fields;
    for (const tellwave::data::FieldLayout &f : layout.fields)
        fields.push_back({f.name, f.type, f.width, f.decimals});
    if (!xbase::Table::create(path.string(), fields))
        return {};
    auto table = xbase::Table::open(path.string(), xbase::ShareMode::Exclusive);
    if (!table)
        return {};
    (*table)->setDeferredSync(true);
    if (!fill(**table))
        return {};
    // Tags are added after the fill, so the records are appended while the table has none.
    for (const tellwave::data::TagLayout &tag : layout.tags)
        if (!(*table)->addTag(tag.createdAs, tag.expression))
            return {};
    if (!(*table)->flush())
        return {};
    return name;
}

int runBenchmarks(int argc, char **argv)
{
    // Must precede QApplication, which picks its platform plugin when constructed; a value already
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Data sets open their tables by file name in the working directory.
    QDir::setCurrent(QString::fromStdString(benchDir().string()));
    // Initialize removes the flags it knows from argv, so whatever remains is reported as
    // unrecognized and ends the run with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchsupport
