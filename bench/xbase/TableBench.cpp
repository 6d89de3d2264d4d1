// Table engine speed on the message-log layout (DDATE C8, DTIME C14, USERNAME C30, MSG memo,
// MustSend C1; tags By_Date on DDATE and By_Name on USERNAME+DDATE) at 10,000, 100,000 and
// 1,000,000 records: appends with index maintenance, seeks, walks in tag order, a filtered walk,
// re-index and pack. Compare the rows of one benchmark across sizes: the growth is the result.
// The counter "rss_MB" is the process's peak resident memory so far; it must not follow the
// table's size.
//
// Tables are built once per size under $TELLWAVE_BENCH_DIR (default: the system's temporary
// folder) and reused by later runs.

#include "platform/xbase/Cursor.h"
#include "platform/xbase/Table.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <random>
#include <sys/resource.h>

namespace fs = std::filesystem;
using namespace xbase;

namespace
{

const std::vector<FieldSpec> kLogFields = {{"DDATE", 'C', 8, 0},
                                           {"DTIME", 'C', 14, 0},
                                           {"USERNAME", 'C', 30, 0},
                                           {"MSG", 'M', 10, 0},
                                           {"MustSend", 'C', 1, 0}};

constexpr int kUsers = 5000;

fs::path benchDir()
{
    const char *env = std::getenv("TELLWAVE_BENCH_DIR");
    fs::path dir = env ? fs::path(env) : fs::temp_directory_path() / "tellwave-xbase-bench";
    fs::create_directories(dir);
    return dir;
}

std::string userName(std::uint64_t i)
{
    return "USER " + std::to_string(i % kUsers);
}
std::string dateOf(std::uint64_t i)
{
    char text[9];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", 26, int(1 + i % 12), int(1 + i * 7 % 28));
    return text;
}

bool fillRecord(Record &r, std::uint64_t i)
{
    return r.setText(0, dateOf(i)) && r.setText(1, "10:00:00 AM") &&
           r.setText(2, userName(i * 7919)) &&
           r.setMemo(3, "message number " + std::to_string(i)) && r.setText(4, "");
}

void peakMemory(benchmark::State &state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["rss_MB"] = double(usage.ru_maxrss) / 1024.0;
}

// The table of `records` records with both tags, built on first use.
std::string fixture(std::int64_t records)
{
    const fs::path path = benchDir() / ("log" + std::to_string(records) + ".dbf");
    if (fs::exists(path) && fs::exists(fs::path(path).replace_extension(".cdx")))
        return path.string();
    for (const char *ext : {".dbf", ".fpt", ".cdx"})
        fs::remove(fs::path(path).replace_extension(ext));
    if (!Table::create(path.string(), kLogFields))
        return {};
    auto table = Table::open(path.string(), ShareMode::Exclusive);
    if (!table)
        return {};
    (*table)->setDeferredSync(true);
    Record r = (*table)->blankRecord();
    for (std::int64_t i = 0; i < records; ++i)
        if (!fillRecord(r, std::uint64_t(i)) || !(*table)->append(r))
            return {};
    if (!(*table)->addTag("By_Date", "DDATE") || !(*table)->addTag("By_Name", "USERNAME+DDATE"))
        return {};
    if (!(*table)->flush())
        return {};
    return path.string();
}

std::string copyOf(const std::string &source, const std::string &name)
{
    const fs::path target = benchDir() / (name + ".dbf");
    for (const char *ext : {".dbf", ".fpt", ".cdx"})
        fs::copy_file(fs::path(source).replace_extension(ext),
                      fs::path(target).replace_extension(ext),
                      fs::copy_options::overwrite_existing);
    return target.string();
}

#define BENCH_REQUIRE(cond)                                                                        \
    if (!(cond)) {                                                                                 \
        state.SkipWithError(#cond);                                                                \
        return;                                                                                    \
    }

// Appends with both tags maintained. Durable: shared open, every append on disk when it returns
// (four syncs, and two of the crash journal). Deferred: exclusive bulk load, synced in batches.
void appendTo(benchmark::State &state, bool durable)
{
    const std::string source = fixture(state.range(0));
    BENCH_REQUIRE(!source.empty());
    const std::string path = copyOf(source, durable ? "append-durable" : "append-deferred");
    auto table = Table::open(path, durable ? ShareMode::Shared : ShareMode::Exclusive);
    BENCH_REQUIRE(table);
    (*table)->setDeferredSync(!durable);
    Record r = (*table)->blankRecord();
    std::uint64_t i = std::uint64_t(state.range(0));
    for (auto _ : state) {
        BENCH_REQUIRE(fillRecord(r, i++));
        BENCH_REQUIRE((*table)->append(r));
    }
    BENCH_REQUIRE((*table)->flush());
    state.SetItemsProcessed(state.iterations());
    peakMemory(state);
}

// The fixture of `records` records opened shared, with a cursor in name order.
struct NameOrder {
    std::unique_ptr<Table> table;
    std::unique_ptr<Cursor> cursor;
};

NameOrder openInNameOrder(std::int64_t records, ShareMode mode = ShareMode::Shared)
{
    NameOrder view;
    const std::string path = fixture(records);
    if (path.empty())
        return view;
    auto table = Table::open(path, mode);
    if (!table)
        return view;
    view.table = std::move(*table);
    view.cursor = std::make_unique<Cursor>(*view.table);
    view.cursor->setOrder(std::string_view("BY_NAME"));
    return view;
}

void BM_AppendDurable(benchmark::State &state)
{
    appendTo(state, true);
}
void BM_AppendDeferred(benchmark::State &state)
{
    appendTo(state, false);
}

void BM_Seek(benchmark::State &state)
{
    NameOrder view = openInNameOrder(state.range(0));
    BENCH_REQUIRE(view.cursor);
    Cursor &c = *view.cursor;
    std::mt19937 random(1);
    std::vector<std::string> keys;
    for (int i = 0; i < 1024; ++i)
        keys.push_back(userName(random()));
    std::size_t k = 0, found = 0;
    for (auto _ : state) {
        auto hit = c.seek(keys[k++ & 1023]);
        BENCH_REQUIRE(hit);
        found += *hit;
    }
    BENCH_REQUIRE(found == std::size_t(state.iterations()));
    state.SetItemsProcessed(state.iterations());
    peakMemory(state);
}

void walk(benchmark::State &state, const char *filter, ShareMode mode = ShareMode::Shared)
{
    NameOrder view = openInNameOrder(state.range(0), mode);
    BENCH_REQUIRE(view.cursor);
    Cursor &c = *view.cursor;
    if (filter)
        BENCH_REQUIRE(c.setFilter(filter));
    std::uint64_t visited = 0;
    for (auto _ : state) {
        BENCH_REQUIRE(c.goTop());
        while (!c.eof()) {
            benchmark::DoNotOptimize(c.record().image().data());
            ++visited;
            BENCH_REQUIRE(c.skip());
        }
    }
    state.SetItemsProcessed(std::int64_t(visited));
    peakMemory(state);
}

void BM_WalkTagOrder(benchmark::State &state)
{
    walk(state, nullptr);
}
// The same walk with the table open exclusively: no other writer to look out for.
void BM_WalkTagOrderExclusive(benchmark::State &state)
{
    walk(state, nullptr, ShareMode::Exclusive);
}
// About one record in ten passes.
void BM_FilteredWalk(benchmark::State &state)
{
    walk(state, "RIGHT(TRIM(USERNAME), 1) = \"7\"");
}

void BM_Reindex(benchmark::State &state)
{
    const std::string source = fixture(state.range(0));
    BENCH_REQUIRE(!source.empty());
    const std::string path = copyOf(source, "reindex");
    auto table = Table::open(path, ShareMode::Exclusive);
    BENCH_REQUIRE(table);
    for (auto _ : state)
        BENCH_REQUIRE((*table)->reindex());
    state.SetItemsProcessed(state.iterations() * state.range(0));
    peakMemory(state);
}

// Every tenth record deleted, then packed (which re-indexes).
void BM_Pack(benchmark::State &state)
{
    const std::string source = fixture(state.range(0));
    BENCH_REQUIRE(!source.empty());
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = copyOf(source, "pack");
        auto table = Table::open(path, ShareMode::Exclusive);
        BENCH_REQUIRE(table);
        (*table)->setDeferredSync(true);
        for (std::uint32_t r = 1; r <= (*table)->recordCount(); r += 10)
            BENCH_REQUIRE((*table)->setDeleted(r, true));
        BENCH_REQUIRE((*table)->flush());
        state.ResumeTiming();
        BENCH_REQUIRE((*table)->pack());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    peakMemory(state);
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_AppendDeferred)->Apply(sizes);
BENCHMARK(BM_AppendDurable)->Apply(sizes)->Iterations(200);
BENCHMARK(BM_Seek)->Apply(sizes);
BENCHMARK(BM_WalkTagOrder)->Apply(sizes)->Iterations(1);
BENCHMARK(BM_WalkTagOrderExclusive)->Apply(sizes)->Iterations(1);
BENCHMARK(BM_FilteredWalk)->Apply(sizes)->Iterations(1);
BENCHMARK(BM_Reindex)->Apply(sizes)->Iterations(1);
BENCHMARK(BM_Pack)->Apply(sizes)->Iterations(1);

BENCHMARK_MAIN();
