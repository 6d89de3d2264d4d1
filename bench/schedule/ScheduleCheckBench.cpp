// The scheduler's check with 10 to 100,000 pending scheduled messages: the seek of the first
// pending key on BY_SENTSTA, the record's date and time read and judged, and the view refreshed,
// as one tick does when nothing is due. Compare the rows across sizes: the check is one seek, so
// the growth should be that of a seek alone (a few tree levels), never that of a scan.
//
// Tables are built once per size under $TELLWAVE_BENCH_DIR (default: the system's temporary
// folder) and reused by later runs.

#include "BenchSupport.h"
#include "app/data/TableLayouts.h"
#include "app/send/ScheduleRules.h"
#include "platform/db/TApollo.h"
#include "platform/db/TApolloEnv.h"
#include "platform/db/TField.h"
#include "platform/db/TwwDataSource.h"
#include "platform/db/TwwTable.h"
#include "platform/xbase/Table.h"
#include "platform/xbase/WorkAreas.h"

#include <QDateTime>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace benchsupport;
using namespace tellwave::data;

namespace
{

const QDateTime Now{QDate(2026, 12, 31), QTime(12, 0, 0)};

// "schedmsgN": N messages pending on the days after Now, with the table's tag; its file name.
std::string scheduleFixture(std::int64_t records)
{
    return BuildProgramTableOnce(
        "schedmsg" + std::to_string(records), TableId::SchedMsg, [records](xbase::Table &table) {
            const TableLayout &layout = layoutOf(TableId::SchedMsg);
            const DateTimeSeparators separators;
            xbase::Record r = table.blankRecord();
            for (std::int64_t i = 0; i < records; ++i) {
                const QDateTime at = Now.addSecs(3600 + 60 * i);
                bool ok = true;
                for (std::size_t f = 0; f < layout.fields.size(); ++f) {
                    const std::string field = layout.fields[f].name;
                    if (field == FieldName::DDATE)
                        ok =
                            ok && r.setText(int(f),
                                            ScheduledDateText(at.date(), separators).toStdString());
                    else if (field == FieldName::DTIME)
                        ok =
                            ok && r.setText(int(f),
                                            ScheduledTimeText(at.time(), separators).toStdString());
                    else if (field == FieldName::MustSend)
                        ok = ok && r.setText(int(f), "Y");
                    else if (field == FieldName::USERNAME)
                        ok = ok && r.setText(int(f), "Ann Lee");
                }
                if (!ok || !table.append(r))
                    return false;
            }
            return true;
        });
}

void BM_SchedulerCheck(benchmark::State &state)
{
    const std::string name = scheduleFixture(state.range(0));
    BENCH_REQUIRE(!name.empty());
    resetPeakMemory();
    xbase::WorkAreas areas;
    db::TApolloEnv env(areas);
    env.setDeleted(true);
    QString error;
    env.setErrorHandler([&error](const QString &message) { error = message; });
    db::TwwTable sched(env);
    db::TwwDataSource source;
    sched.setTableName(QString::fromStdString(name + ".dbf"));
    sched.setIndexName(QLatin1String(TagName::SchedBySentStatus));
    source.setDataSet(&sched);
    db::TApollo seek(&source);
    BENCH_REQUIRE(sched.open());
    const DateTimeSeparators separators;
    std::int64_t waiting = 0;
    for (auto _ : state) {
        BENCH_REQUIRE(seek.seek(QStringLiteral("Y")) != 0);
        const QString ddate = sched.fieldByName(QLatin1String(FieldName::DDATE))->asString();
        const QString dtime = sched.fieldByName(QLatin1String(FieldName::DTIME))->asString();
        waiting += JudgeScheduled(ddate, dtime, Now, separators) == ScheduleVerdict::Wait;
        sched.refresh();
    }
    BENCH_REQUIRE(error.isEmpty());
    BENCH_REQUIRE(waiting == std::int64_t(state.iterations()));
    peakMemory(state);
}

} // namespace

BENCHMARK(BM_SchedulerCheck)->Arg(10)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
