// The message log at 10,000, 100,000 and 1,000,000 records: the log window opened and shown on
// its newest record, and the report of one user for 30 days, selected, laid out and written as a
// PDF. Compare one benchmark's rows across sizes: the growth is the result, and it should be
// none.
//
// The log holds two years of messages up to the pinned today, in date order as a log is written:
// one a day for the reported user (730 in all, whatever the size), and the rest spread over
// 2 % as many other users as records. Counters: "rows" the records the report lists, "rows_read"
// the records the window's grid read, "peak_MB" the peak resident memory during the benchmark
// alone.
//
// Tables are built once per size under $TELLWAVE_BENCH_DIR (default: the system's temporary
// folder) and reused by later runs.

#include "BenchSupport.h"
#include "app/data/TableLayouts.h"
#include "app/forms/MsgLogF.h"
#include "app/forms/PrintLog.h"
#include "app/forms/ProgramDataSets.h"
#include "app/forms/WindowRegistry.h"
#include "app/send/DateStamps.h"
#include "platform/db/ScriptedBoxService.h"
#include "platform/db/TApolloEnv.h"
#include "platform/db/TField.h"
#include "platform/db/TwwDBGrid.h"
#include "platform/help/HelpViewer.h"
#include "platform/help/HelpWindow.h"
#include "platform/xbase/Table.h"
#include "platform/xbase/WorkAreas.h"

#include <QApplication>
#include <QBuffer>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace benchsupport;
using namespace tellwave::data;

namespace
{

const QDateTime Today{QDate(2026, 12, 31), QTime(12, 0, 0)};
constexpr int Days = 730;
const char *const ReportedUser = "REPORT USER";

// The log "msglogN" of N records with its two tags, built on first use; its file name.
std::string logFixture(std::int64_t records)
{
    return BuildProgramTableOnce(
        "msglog" + std::to_string(records), TableId::MsgLog, [records](xbase::Table &table) {
            const std::int64_t others = std::max<std::int64_t>(1, records / 50);
            const std::int64_t perDay = records / Days;
            xbase::Record r = table.blankRecord();
            char text[48];
            for (std::int64_t i = 0; i < records; ++i) {
                // Oldest first; each day's first record is the reported user's.
                const std::int64_t day = std::min<std::int64_t>(i / perDay, Days - 1);
                const bool reported = i % perDay == 0 && i / perDay < Days;
                const QDate date = Today.date().addDays(day - (Days - 1));
                std::snprintf(text, sizeof text, "USER %06lld",
                              static_cast<long long>(i * 7919 % others));
                const std::string user = reported ? ReportedUser : text;
                std::snprintf(text, sizeof text, "Message %lld of the log",
                              static_cast<long long>(i));
                if (!r.setText(0, LogDateText(date, {}).toStdString()) ||
                    !r.setText(1, "10:15:00 AM") || !r.setText(2, user) || !r.setText(3, text) ||
                    !table.append(r))
                    return false;
            }
            return true;
        });
}

struct Parameters final : LogReportParameters {
    QString GetUserName() const override { return QLatin1String(ReportedUser); }
    qint16 GetDays() const override { return 30; }
};

// The report object opens "msglog1.dbf": each size's log is linked there in turn.
bool useLog(const std::string &name)
{
    for (const char *ext : {".dbf", ".cdx", ".fpt"}) {
        const fs::path link = benchDir() / (std::string("msglog1") + ext);
        fs::remove(link);
        std::error_code error;
        fs::create_symlink(benchDir() / (name + ext), link, error);
        if (error)
            return false;
    }
    return true;
}

// The table environment of the program, on work areas of its own; the errors it raises are kept.
struct ProgramEnvironment {
    xbase::WorkAreas areas;
    db::TApolloEnv env{areas};
    QString error;

    ProgramEnvironment()
    {
        env.setDeleted(true);
        env.setErrorHandler([this](const QString &message) { error = message; });
    }
};

void BM_UserReport30Days(benchmark::State &state)
{
    const std::string name = logFixture(state.range(0));
    BENCH_REQUIRE(!name.empty() && useLog(name));
    resetPeakMemory();
    ProgramEnvironment program;
    db::TApolloEnv &env = program.env;
    const QString &error = program.error;
    const Parameters parameters;
    qint64 rows = 0;
    for (auto _ : state) {
        TPrintLog printLog(env, parameters, [] { return Today; });
        BENCH_REQUIRE(printLog.PrintLogRepBeforePrint());
        rows += printLog.PrintLogRep().rows.size();
        QBuffer pdf;
        BENCH_REQUIRE(pdf.open(QIODevice::WriteOnly));
        QPdfWriter writer(&pdf);
        BENCH_REQUIRE(writer.setPageLayout(printLog.PrintLogRep().pageLayout));
        BENCH_REQUIRE(printLog.PrintLogRep().paint(writer) == 1);
    }
    BENCH_REQUIRE(error.isEmpty());
    BENCH_REQUIRE(rows == 30 * qint64(state.iterations()));
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
    peakMemory(state);
}

// The window made, shown and activated as the MsgLog menu item does: its data set opens, is
// refreshed and moves to the newest record, and the grid shows the rows around it.
void BM_OpenLogWindow(benchmark::State &state)
{
    const std::string name = logFixture(state.range(0));
    BENCH_REQUIRE(!name.empty() && useLog(name));
    resetPeakMemory();
    ProgramEnvironment program;
    db::TApolloEnv &env = program.env;
    const QString &error = program.error;
    db::ScriptedBoxService boxes;
    twhelp::HelpViewer help;
    ProgramDataSets data(env, boxes);
    const QString newest = LogDateText(Today.date(), {});
    qint64 rowsRead = 0;
    for (auto _ : state) {
        WindowRegistry windows(env, boxes, help, data);
        windows.add<TMsgLogF>(QStringLiteral("TMsgLogF"));
        auto *log = qobject_cast<TMsgLogF *>(windows.open(QStringLiteral("TMsgLogF")));
        BENCH_REQUIRE(log != nullptr);
        // The platform activates the shown window a moment later; its activation comes now.
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(log, &activate);
        QCoreApplication::processEvents();
        if (!error.isEmpty()) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        BENCH_REQUIRE(log->MsgLogT.isActive());
        BENCH_REQUIRE(log->MsgLogT.fieldByName(QStringLiteral("DDATE"))->asString() == newest);
        BENCH_REQUIRE(log->wwDBGrid1()->currentIndex().row() ==
                      log->wwDBGrid1()->windowModel().currentRow());
        rowsRead += log->wwDBGrid1()->windowModel().recordsRead();
    }
    BENCH_REQUIRE(boxes.shown().isEmpty());
    state.counters["rows_read"] =
        benchmark::Counter(double(rowsRead), benchmark::Counter::kAvgIterations);
    peakMemory(state);
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_OpenLogWindow)->Apply(sizes);
BENCHMARK(BM_UserReport30Days)->Apply(sizes);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
