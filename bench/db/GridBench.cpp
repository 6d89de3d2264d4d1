// The data-aware grid on a users table (USERNAME C30 with a tag, PAGER_ID C12) of 10,000,
// 100,000 and 1,000,000 records, shown in name order under the offscreen platform: opening the
// data set with its grid, moving to the last record, paging down and up through the grid, jumping
// to a record in the middle (and the reads behind it alone), and refreshing after another data
// set appended a record; then the lookup box listing USERNAME. Compare the rows of one benchmark
// across sizes: the growth is the result. The grid should cost the same at any size.
//
// Counters: "rows_read" is the records the grid's model read per iteration; "peak_MB" the peak
// resident memory of the process during that benchmark alone (the high-water mark is reset as it
// starts, after its table was built).
//
// The program's users, paging services and modem models windows are measured the same way, each
// over the program's own tables in a working directory of their own: opening a window (made,
// shown and activated, which opens its tables) and paging through the users window's grid.
//
// Tables are built once per size under $TELLWAVE_BENCH_DIR (default: the system's temporary
// folder) and reused by later runs.

#include "BenchSupport.h"
#include "app/data/CreateDatabase.h"
#include "app/data/TableCreation.h"
#include "app/data/TableLayouts.h"
#include "app/forms/ModInitForm.h"
#include "app/forms/PagerCompForm.h"
#include "app/forms/UsersForm.h"
#include "app/forms/WindowContext.h"
#include "platform/db/ScriptedBoxService.h"
#include "platform/db/TApolloEnv.h"
#include "platform/db/TField.h"
#include "platform/db/TwwDBGrid.h"
#include "platform/db/TwwDBLookupCombo.h"
#include "platform/db/TwwDataSource.h"
#include "platform/db/TwwTable.h"
#include "platform/help/HelpViewer.h"
#include "platform/help/HelpWindow.h"
#include "platform/xbase/Table.h"
#include "platform/xbase/WorkAreas.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using namespace benchsupport;

namespace
{

const std::vector<xbase::FieldSpec> kUserFields = {{"USERNAME", 'C', 30, 0},
                                                   {"PAGER_ID", 'C', 12, 0}};

// Names are a permutation of the record numbers (7919 is prime to every size), so name order is
// nothing like record order and every move goes through the tag.
std::string userName(std::uint64_t i, std::uint64_t records)
{
    char text[32];
    std::snprintf(text, sizeof text, "USER %07llu",
                  static_cast<unsigned long long>(i * 7919 % records));
    return text;
}

std::string pagerId(std::uint64_t i)
{
    char text[24];
    std::snprintf(text, sizeof text, "%012llu", static_cast<unsigned long long>(4'000'000 + i));
    return text;
}

// The table "usersN.dbf" of N records with the tag USERNAME, built on first use; its file name.
std::string fixture(std::int64_t records)
{
    const std::string name = "users" + std::to_string(records);
    const fs::path path = benchDir() / (name + ".dbf");
    if (fs::exists(path) && fs::exists(fs::path(path).replace_extension(".cdx")))
        return name;
    for (const char *ext : {".dbf", ".cdx"})
        fs::remove(fs::path(path).replace_extension(ext));
    if (!xbase::Table::create(path.string(), kUserFields))
        return {};
    auto table = xbase::Table::open(path.string(), xbase::ShareMode::Exclusive);
    if (!table)
        return {};
    (*table)->setDeferredSync(true);
    xbase::Record r = (*table)->blankRecord();
    for (std::int64_t i = 0; i < records; ++i)
        if (!r.setText(0, userName(std::uint64_t(i), std::uint64_t(records))) ||
            !r.setText(1, pagerId(std::uint64_t(i))) || !(*table)->append(r))
            return {};
    if (!(*table)->addTag("USERNAME", "USERNAME") || !(*table)->flush())
        return {};
    return name;
}

// A copy of the fixture for the benchmarks that change it; its file name.
std::string copyOf(const std::string &source, const std::string &name)
{
    for (const char *ext : {".dbf", ".cdx"})
        fs::copy_file(benchDir() / (source + ext), benchDir() / (name + ext),
                      fs::copy_options::overwrite_existing);
    return name;
}

// A data set of its own work areas on the table, in name order; errors it raises are kept.
struct UsersDataSet {
    xbase::WorkAreas areas;
    db::TApolloEnv env{areas};
    QString error;
    db::TwwTable table{env};

    explicit UsersDataSet(const std::string &name)
    {
        env.setErrorHandler([this](const QString &message) { error = message; });
        table.setTableName(QString::fromStdString(name));
        table.setIndexName(QStringLiteral("USERNAME"));
    }
};

// The data set with a data source and a grid on it, shown.
struct GridOnTable : UsersDataSet {
    db::ScriptedBoxService boxes;
    db::TwwDataSource source;
    db::TwwDBGrid grid{boxes};

    explicit GridOnTable(const std::string &name) : UsersDataSet(name)
    {
        source.setDataSet(&table);
        grid.setDataSource(&source);
        grid.resize(500, 400);
    }

    bool open()
    {
        if (!table.open())
            return false;
        grid.show();
        settle();
        return true;
    }

    // The view lays itself out, asks for the rows it shows and paints them.
    static void settle() { QCoreApplication::processEvents(); }

    void press(Qt::Key key)
    {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&grid, &down);
        settle();
    }

    qint64 rowsRead() { return grid.windowModel().recordsRead(); }
};

void report(benchmark::State &state, qint64 rowsRead)
{
    state.counters["rows_read"] =
        benchmark::Counter(double(rowsRead), benchmark::Counter::kAvgIterations);
    peakMemory(state);
}

void BM_OpenGrid(benchmark::State &state)
{
    const std::string name = fixture(state.range(0));
    BENCH_REQUIRE(!name.empty());
    resetPeakMemory();
    qint64 rowsRead = 0;
    for (auto _ : state) {
        GridOnTable view(name);
        BENCH_REQUIRE(view.open());
        BENCH_REQUIRE(view.grid.windowModel().currentRow() == 0);
        rowsRead += view.rowsRead();
    }
    report(state, rowsRead);
}

void BM_MoveLast(benchmark::State &state)
{
    const std::string name = fixture(state.range(0));
    BENCH_REQUIRE(!name.empty());
    resetPeakMemory();
    GridOnTable view(name);
    BENCH_REQUIRE(view.open());
    qint64 rowsRead = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BENCH_REQUIRE(view.table.first());
        view.settle();
        const qint64 before = view.rowsRead();
        state.ResumeTiming();
        BENCH_REQUIRE(view.table.last());
        view.settle();
        rowsRead += view.rowsRead() - before;
    }
    // The last name in name order is the highest number.
    BENCH_REQUIRE(view.table.fieldByName(QStringLiteral("USERNAME"))->asString().trimmed() ==
                  QString::asprintf("USER %07lld", static_cast<long long>(state.range(0) - 1)));
    BENCH_REQUIRE(view.grid.currentIndex().row() == view.grid.windowModel().currentRow());
    report(state, rowsRead);
}

// Ten pages down from the middle record and twenty back up, past where the window started: the
// model reads the chunks the view reaches on either side.
void BM_PageDownUp(benchmark::State &state)
{
    const std::string name = fixture(state.range(0));
    BENCH_REQUIRE(!name.empty());
    resetPeakMemory();
    GridOnTable view(name);
    BENCH_REQUIRE(view.open());
    const auto middle = std::uint32_t(state.range(0) / 2);
    qint64 rowsRead = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BENCH_REQUIRE(view.table.first());
        BENCH_REQUIRE(view.table.gotoRecord(middle));
        view.settle();
        const qint64 before = view.rowsRead();
        state.ResumeTiming();
        for (int page = 0; page < 10; ++page)
            view.press(Qt::Key_PageDown);
        const std::uint32_t down = view.table.recNo();
        for (int page = 0; page < 20; ++page)
            view.press(Qt::Key_PageUp);
        state.PauseTiming();
        rowsRead += view.rowsRead() - before;
        BENCH_REQUIRE(down != middle && view.table.recNo() != middle && view.table.recNo() != down);
        state.ResumeTiming();
    }
    report(state, rowsRead);
}

// Alternating between two records half the table apart in name order, each shown with its rows.
void BM_JumpToMiddle(benchmark::State &state)
{
    const std::string name = fixture(state.range(0));
    BENCH_REQUIRE(!name.empty());
    resetPeakMemory();
    GridOnTable view(name);
    BENCH_REQUIRE(view.open());
    const auto records = std::uint32_t(state.range(0));
    const std::uint32_t targets[2] = {records / 2, records / 2 + 1};
    const qint64 before = view.rowsRead();
    std::uint64_t jumps = 0;
    for (auto _ : state) {
        BENCH_REQUIRE(view.table.gotoRecord(targets[jumps++ & 1]));
        view.settle();
        BENCH_REQUIRE(view.grid.currentIndex().row() == view.grid.windowModel().currentRow());
    }
    report(state, view.rowsRead() - before);
}

// The reads alone behind one jump, without the view: the window of rows around a record in the
// middle that the model reads (half a chunk before it, the record, a chunk after).
void BM_ReadWindow(benchmark::State &state)
{
    const std::string name = fixture(state.range(0));
    BENCH_REQUIRE(!name.empty());
    resetPeakMemory();
    UsersDataSet users(name);
    db::TwwTable &table = users.table;
    BENCH_REQUIRE(table.open());
    const auto middle = std::uint32_t(state.range(0) / 2);
    constexpr int chunk = db::TableWindowModel::ChunkRows;
    for (auto _ : state) {
        const QList<db::RowSnapshot> before = table.readRows(middle, false, chunk / 2);
        const db::RowSnapshot row = table.readRow(middle);
        const QList<db::RowSnapshot> after = table.readRows(middle, true, chunk);
        BENCH_REQUIRE(before.size() == chunk / 2 && row.recNo == middle && after.size() == chunk);
    }
    state.counters["rows_read"] = chunk / 2 + 1 + chunk;
    peakMemory(state);
}

// Another data set on the same table appends a record; the grid's data set refreshes and shows
// its rows again.
void BM_RefreshAfterAppend(benchmark::State &state)
{
    const std::string source = fixture(state.range(0));
    BENCH_REQUIRE(!source.empty());
    const std::string name = copyOf(source, "refresh");
    resetPeakMemory();
    GridOnTable view(name);
    BENCH_REQUIRE(view.open());
    BENCH_REQUIRE(view.table.gotoRecord(std::uint32_t(state.range(0) / 2)));
    view.settle();
    db::TwwTable other(view.env);
    other.setTableName(QString::fromStdString(name));
    other.setIndexName(QStringLiteral("USERNAME"));
    BENCH_REQUIRE(other.open());
    qint64 rowsRead = 0;
    std::uint64_t added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BENCH_REQUIRE(other.append());
        other.fieldByName(QStringLiteral("USERNAME"))
            ->setAsString(QStringLiteral("NEW %1").arg(++added, 7, 10, QLatin1Char('0')));
        other.fieldByName(QStringLiteral("PAGER_ID"))->setAsString(QStringLiteral("5550001"));
        BENCH_REQUIRE(other.post());
        const qint64 before = view.rowsRead();
        state.ResumeTiming();
        BENCH_REQUIRE(view.table.refresh());
        view.settle();
        rowsRead += view.rowsRead() - before;
    }
    // The last appended record is one the grid's data set can show.
    BENCH_REQUIRE(view.table.gotoRecord(other.recNo()));
    BENCH_REQUIRE(view.error.isEmpty());
    report(state, rowsRead);
}

// The lookup box lists every USERNAME of its data set; it is measured for comparison with the
// grid, once per size.
void BM_LookupList(benchmark::State &state)
{
    const std::string name = fixture(state.range(0));
    BENCH_REQUIRE(!name.empty());
    resetPeakMemory();
    UsersDataSet users(name);
    db::TwwTable &table = users.table;
    BENCH_REQUIRE(table.open());
    for (auto _ : state) {
        db::TwwDBLookupCombo box;
        box.setLookupField(QStringLiteral("USERNAME"));
        box.setLookupTable(&table);
        BENCH_REQUIRE(box.count() == state.range(0));
    }
    peakMemory(state);
}

// The program's tables in the folder "program-N" of the bench folder: N users (names as above,
// each on one of the services) with every tag of the users table, and `small` paging services and
// modem models. Built on first use; the folder's path, empty when it could not be built.
fs::path programFolder(std::int64_t users, int small)
{
    using namespace tellwave::data;
    const fs::path folder = benchDir() / ("program-" + std::to_string(users));
    const fs::path done = folder / "complete";
    if (fs::exists(done))
        return folder;
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    const auto fill = [](const TableLayout &layout, std::int64_t count, auto &&values) {
        if (!CreateTable(layout, layout.tableFile))
            return false;
        auto table = xbase::Table::open(layout.tableFile, xbase::ShareMode::Exclusive);
        if (!table)
            return false;
        (*table)->setDeferredSync(true);
        xbase::Record r = (*table)->blankRecord();
        for (std::int64_t i = 0; i < count; ++i) {
            values(r, std::uint64_t(i));
            if (!(*table)->append(r))
                return false;
        }
        return static_cast<bool>((*table)->flush());
    };
    const auto service = [](std::uint64_t i) { return "Service " + std::to_string(i); };
    const bool built = fill(layoutOf(TableId::Users), users,
                            [&](xbase::Record &r, std::uint64_t i) {
                                (void)r.setText(0, userName(i, std::uint64_t(users)));
                                (void)r.setText(1, service(i % std::uint64_t(small)));
                                (void)r.setText(3, pagerId(i).substr(0, 12));
                            }) &&
                       fill(layoutOf(TableId::Services), small,
                            [&](xbase::Record &r, std::uint64_t i) {
                                (void)r.setText(0, service(i));
                                (void)r.setText(1, "555" + std::to_string(i));
                                (void)r.setText(2, "2400");
                                (void)r.setText(3, "80");
                            }) &&
                       fill(layoutOf(TableId::Modems), small,
                            [](xbase::Record &r, std::uint64_t i) {
                                (void)r.setText(0, "Modem " + std::to_string(i));
                                (void)r.setText(1, "AT&F~");
                            }) &&
                       BuildIndexTags(layoutOf(TableId::Users)).ready() &&
                       BuildIndexTags(layoutOf(TableId::Services)).ready() &&
                       BuildIndexTags(layoutOf(TableId::Modems)).ready();
    fs::current_path(previous);
    if (!built)
        return {};
    std::ofstream(done.string()) << "built\n";
    return folder;
}

// A window of the program with what it is given at run time, in the folder of its tables.
struct ProgramWindow {
    db::TApolloEnv env;
    db::ScriptedBoxService boxes;
    twhelp::HelpViewer help;
    WindowContext context;
    QString error;

    explicit ProgramWindow(const fs::path &folder)
    {
        context.env = &env;
        context.boxes = &boxes;
        context.help = &help;
        QDir::setCurrent(QString::fromStdString(folder.string()));
        env.setErrorHandler([this](const QString &message) { error = message; });
    }
    ~ProgramWindow() { QDir::setCurrent(QString::fromStdString(benchDir().string())); }

    // Shows the window and makes it active, which opens its tables.
    static void bringUp(QWidget &window)
    {
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
    }
};

constexpr int SmallTable = 1000;

template <class Window> void openWindow(benchmark::State &state, const fs::path &folder)
{
    BENCH_REQUIRE(!folder.empty());
    resetPeakMemory();
    ProgramWindow program(folder);
    qint64 rowsRead = 0;
    for (auto _ : state) {
        Window window(program.context);
        ProgramWindow::bringUp(window);
        BENCH_REQUIRE(window.isActiveWindow());
        BENCH_REQUIRE(program.error.isEmpty());
        if constexpr (requires { window.grid(); })
            rowsRead += window.grid()->windowModel().recordsRead();
    }
    report(state, rowsRead);
}

void BM_OpenUsersWindow(benchmark::State &state)
{
    const fs::path folder = programFolder(state.range(0), SmallTable);
    openWindow<TUsersForm>(state, folder);
}

void BM_OpenPagerCompWindow(benchmark::State &state)
{
    openWindow<TPagerCompForm>(state, programFolder(state.range(0), SmallTable));
}

void BM_OpenModInitWindow(benchmark::State &state)
{
    openWindow<TModInitForm>(state, programFolder(state.range(0), SmallTable));
}

// Twenty pages down through the users window's grid from the first user and twenty back.
void BM_PageUsersWindow(benchmark::State &state)
{
    const fs::path folder = programFolder(state.range(0), SmallTable);
    BENCH_REQUIRE(!folder.empty());
    resetPeakMemory();
    ProgramWindow program(folder);
    TUsersForm window(program.context);
    ProgramWindow::bringUp(window);
    BENCH_REQUIRE(window.UsersT.isActive());
    db::TwwDBGrid *grid = window.grid();
    grid->setFocus();
    const auto press = [grid](Qt::Key key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(grid, &down);
        QCoreApplication::processEvents();
    };
    qint64 rowsRead = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // From the far end, so that the grid reads its rows around the first user afresh.
        BENCH_REQUIRE(window.UsersT.last());
        QCoreApplication::processEvents();
        BENCH_REQUIRE(window.UsersT.first());
        QCoreApplication::processEvents();
        const qint64 before = grid->windowModel().recordsRead();
        state.ResumeTiming();
        for (int page = 0; page < 20; ++page)
            press(Qt::Key_PageDown);
        const std::uint32_t down = window.UsersT.recNo();
        for (int page = 0; page < 20; ++page)
            press(Qt::Key_PageUp);
        state.PauseTiming();
        rowsRead += grid->windowModel().recordsRead() - before;
        BENCH_REQUIRE(grid->currentIndex().row() > 100 || down != window.UsersT.recNo());
        state.ResumeTiming();
    }
    BENCH_REQUIRE(program.error.isEmpty());
    report(state, rowsRead);
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_OpenGrid)->Apply(sizes);
BENCHMARK(BM_MoveLast)->Apply(sizes);
BENCHMARK(BM_PageDownUp)->Apply(sizes);
BENCHMARK(BM_JumpToMiddle)->Apply(sizes);
BENCHMARK(BM_ReadWindow)->Apply(sizes);
BENCHMARK(BM_RefreshAfterAppend)->Apply(sizes)->Iterations(300);
BENCHMARK(BM_LookupList)->Apply(sizes)->Iterations(1);
BENCHMARK(BM_OpenUsersWindow)->Apply(sizes);
BENCHMARK(BM_PageUsersWindow)->Apply(sizes);
BENCHMARK(BM_OpenPagerCompWindow)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenModInitWindow)->Arg(10'000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
