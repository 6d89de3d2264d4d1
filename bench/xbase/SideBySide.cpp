// Our table engine and the reference engine (xbase-bench) doing the same work in the same order:
// the message-log layout (DDATE C8, DTIME C14, USERNAME C30, MSG memo, MUSTSEND C1; tags BY_DATE
// on DDATE and BY_NAME on USERNAME+DDATE), exclusive, deleted records hidden: N appends with both
// tags and a memo, 10,000 seeks on BY_NAME, a walk in BY_NAME order, a filtered walk, re-index,
// and pack after deleting every tenth record.
//
//   xbase_side_by_side [--rounds R] [--reference PROGRAM] [--dir DIR] [N...]
//
// Each engine runs in a process of its own (so that its peak resident memory is its own), R
// rounds per size with the two engines interleaved; the table shows the medians and the ratio
// ours / reference per operation (below 1: ours is faster). Defaults: 3 rounds, 100,000 and
// 1,000,000 records, the reference from $XBASE_REFERENCE_BENCH or the project's anchors folder,
// files under $TELLWAVE_BENCH_DIR or the system's temporary folder.
//
//   xbase_side_by_side --engine DIR N
//
// One run of our engine alone, printing the reference's JSON line (for profiling one run).

#include "platform/xbase/Cursor.h"
#include "platform/xbase/Table.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace xbase;

namespace
{

const char *const kOperations[] = {"append", "seek10k", "walk", "filter", "reindex", "pack"};
const char *const kCounts[] = {"found", "walked", "filtered", "after_pack"};

// StrZero(value, width): zero-padded decimal.
std::string zeros(unsigned long value, int width)
{
    char text[24];
    std::snprintf(text, sizeof text, "%0*lu", width, value);
    return text;
}

struct Clock {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    long long ms() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - start)
            .count();
    }
};

int fail(const std::string &what, const Status &s)
{
    std::fprintf(stderr, "%s: %s\n", what.c_str(), s.message().c_str());
    return 1;
}

#define CHECKED(what, expr)                                                                        \
    if (Status s_ = (expr); !s_)                                                                   \
        return fail(what, s_);

// The work of xbase_bench.prg, step for step, on our engine.
int runEngine(const fs::path &dir, unsigned long n)
{
    fs::create_directories(dir);
    const fs::path file = dir / "benchlog";
    for (const char *ext : {".dbf", ".fpt", ".cdx"})
        fs::remove(fs::path(file).replace_extension(ext));
    const std::vector<FieldSpec> fields = {{"DDATE", 'C', 8, 0},
                                           {"DTIME", 'C', 14, 0},
                                           {"USERNAME", 'C', 30, 0},
                                           {"MSG", 'M', 10, 0},
                                           {"MUSTSEND", 'C', 1, 0}};
    const std::string path = file.string() + ".dbf";
    CHECKED("create", Table::create(path, fields));
    auto opened = Table::open(path, ShareMode::Exclusive);
    if (!opened)
        return fail("open", opened.status());
    Table &table = **opened;
    CHECKED("tag", table.addTag("BY_DATE", "DDATE"));
    CHECKED("tag", table.addTag("BY_NAME", "USERNAME+DDATE"));
    // The reference engine does not sync per append either; it commits once at the end.
    table.setDeferredSync(true);
    std::map<std::string, long long> ms, counts, peak;
    const auto peakKB = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return static_cast<long long>(usage.ru_maxrss);
    };

    Clock clock;
    Record r = table.blankRecord();
    for (unsigned long i = 1; i <= n; ++i) {
        CHECKED("append", r.setText(0, zeros(90 + i % 10, 2) + "/" + zeros(1 + i % 12, 2) + "/" +
                                           zeros(1 + i % 28, 2)));
        CHECKED("append", r.setText(1, "10:11:12 AM"));
        CHECKED("append", r.setText(2, "User " + zeros((i * 7919) % 5000, 5)));
        CHECKED("append", r.setMemo(3, "Message number " + std::to_string(i) +
                                           " to be delivered to the pager soon"));
        auto appended = table.append(r);
        if (!appended)
            return fail("append", appended.status());
    }
    CHECKED("commit", table.flush());
    ms["append"] = clock.ms();
    peak["append"] = peakKB();

    {
        Cursor c(table);
        c.setHideDeleted(true);
        c.setOrder(std::string_view("BY_NAME"));
        clock = Clock();
        long long found = 0;
        for (unsigned long i = 1; i <= 10000; ++i) {
            auto hit = c.seek("User " + zeros((i * 104729) % 5000, 5));
            if (!hit)
                return fail("seek", hit.status());
            found += *hit;
        }
        ms["seek10k"] = clock.ms();
        peak["seek10k"] = peakKB();
        counts["found"] = found;

        const auto walk = [&](long long &visited) -> Status {
            for (visited = 0; !c.eof(); ++visited)
                if (auto moved = c.skip(); !moved)
                    return moved.status();
            return Status::ok();
        };
        clock = Clock();
        CHECKED("walk", c.goTop());
        CHECKED("walk", walk(counts["walked"]));
        ms["walk"] = clock.ms();
        peak["walk"] = peakKB();

        clock = Clock();
        CHECKED("filter", c.setFilter("USERNAME = \"User 00042\" .AND. DDATE >= \"95/01/01\""));
        CHECKED("filter", walk(counts["filtered"]));
        CHECKED("filter", c.setFilter(""));
        ms["filter"] = clock.ms();
        peak["filter"] = peakKB();
    }

    clock = Clock();
    CHECKED("reindex", table.reindex());
    ms["reindex"] = clock.ms();
    peak["reindex"] = peakKB();

    for (unsigned long i = 1; i <= n; i += 10)
        CHECKED("delete", table.setDeleted(static_cast<std::uint32_t>(i), true));
    clock = Clock();
    CHECKED("pack", table.pack());
    ms["pack"] = clock.ms();
    peak["pack"] = peakKB();
    counts["after_pack"] = table.recordCount();

    std::string line = "{\"n\":" + std::to_string(n) + ",\"ms\":{";
    for (const char *op : kOperations)
        line += std::string(op == kOperations[0] ? "" : ",") + "\"" + op +
                "\":" + std::to_string(ms[op]);
    line += "},\"peak_kb\":{";
    for (const char *op : kOperations)
        line += std::string(op == kOperations[0] ? "" : ",") + "\"" + op +
                "\":" + std::to_string(peak[op]);
    line += "}";
    for (const char *name : kCounts)
        line += std::string(",\"") + name + "\":" + std::to_string(counts[name]);
    std::printf("%s}\n", line.c_str());
    return 0;
}

struct Run {
    std::map<std::string, double> values; // milliseconds per operation and the counts
    double peakMB = 0;
    bool ok = false;
};

// The number after "name": in a JSON line, or -1.
double jsonNumber(const std::string &json, const std::string &name)
{
    const std::string quoted = "\"" + name + "\"";
    const std::size_t at = json.find(quoted);
    if (at == std::string::npos)
        return -1;
    std::size_t p = json.find(':', at + quoted.size());
    if (p == std::string::npos)
        return -1;
    return std::strtod(json.c_str() + p + 1, nullptr);
}

// Runs `argv` with its output collected; the peak resident memory from its resource usage.
Run runProcess(const std::vector<std::string> &args)
{
    Run run;
    int out[2];
    if (pipe(out) != 0)
        return run;
    const pid_t child = fork();
    if (child < 0)
        return run;
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char *> argv;
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return run;
    run.peakMB = double(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    for (const char *op : kOperations)
        run.values[op] = jsonNumber(text, op);
    for (const char *name : kCounts)
        run.values[name] = jsonNumber(text, name);
    if (!run.ok)
        std::fprintf(stderr, "%s failed: %s\n", args[0].c_str(), text.c_str());
    return run;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty()      ? 0
           : v.size() % 2 ? v[v.size() / 2]
                          : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string defaultReference()
{
    if (const char *env = std::getenv("XBASE_REFERENCE_BENCH"))
        return env;
    return "/work/shared/anchors/xbase/xbase-bench";
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "--engine")
        return runEngine(args[1], std::stoul(args[2]));

    int rounds = 3;
    std::string reference = defaultReference();
    const char *env = std::getenv("TELLWAVE_BENCH_DIR");
    fs::path dir = (env ? fs::path(env) : fs::temp_directory_path()) / "tellwave-side-by-side";
    std::vector<unsigned long> sizes;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--rounds" && i + 1 < args.size())
            rounds = std::max(1, std::stoi(args[++i]));
        else if (args[i] == "--reference" && i + 1 < args.size())
            reference = args[++i];
        else if (args[i] == "--dir" && i + 1 < args.size())
            dir = args[++i];
        else
            sizes.push_back(std::stoul(args[i]));
    }
    if (sizes.empty())
        sizes = {100'000, 1'000'000};
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    fs::create_directories(dir / "ours");
    fs::create_directories(dir / "reference");

    for (unsigned long n : sizes) {
        std::vector<Run> ours, theirs;
        for (int round = 0; round < rounds; ++round) {
            const auto runOurs = [&] {
                ours.push_back(
                    runProcess({self, "--engine", (dir / "ours").string(), std::to_string(n)}));
            };
            const auto runTheirs = [&] {
                theirs.push_back(
                    runProcess({reference, (dir / "reference").string(), std::to_string(n)}));
            };
            // Alternate who goes first, so that neither always meets a warmer machine.
            if (round % 2 == 0) {
                runOurs();
                runTheirs();
            } else {
                runTheirs();
                runOurs();
            }
            if (!ours.back().ok || !theirs.back().ok)
                return 1;
        }
        const auto medianOf = [](const std::vector<Run> &runs, const std::string &key) {
            std::vector<double> v;
            for (const Run &r : runs)
                v.push_back(key.empty() ? r.peakMB : r.values.at(key));
            return median(v);
        };
        std::printf("\n%lu records, medians of %d rounds (ours / reference; below 1 is faster)\n\n",
                    n, rounds);
        std::printf("| operation | ours ms | reference ms | ratio |\n|---|---|---|---|\n");
        for (const char *op : kOperations) {
            const double a = medianOf(ours, op), b = medianOf(theirs, op);
            std::printf("| %s | %.0f | %.0f | %.2f |\n", op, a, b, b > 0 ? a / b : 0.0);
        }
        const double ma = medianOf(ours, ""), mb = medianOf(theirs, "");
        std::printf("| peak resident memory | %.1f MB | %.1f MB | %.2f |\n", ma, mb, ma / mb);
        for (const char *name : kCounts)
            if (medianOf(ours, name) != medianOf(theirs, name))
                std::printf("warning: %s differs: ours %.0f, reference %.0f\n", name,
                            medianOf(ours, name), medianOf(theirs, name));
        std::fflush(stdout);
    }
    return 0;
}
