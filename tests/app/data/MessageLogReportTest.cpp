// The message log report's choice of records: the quoting of the user name in the filter, and
// the walk through BY_NAME against the same filter applied to every record of the table.

#include "app/data/MessageLogReport.h"

#include "app/data/TableLayouts.h"
#include "platform/xbase/Cursor.h"
#include "platform/xbase/Table.h"

#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

using namespace tellwave::data;

namespace
{

// One record to be written. Entries with two initialisers are live, since deleted defaults to
// false.
struct LogEntry {
    const char *ddate;
    const char *username;
    bool deleted = false;
};

// Names that share beginnings, quotes of every kind, and dates on either side of the starts
// the tests use, written out of name and date order.
const LogEntry kLog[] = {
    {"26/12/31", "SMITH"},       {"26/12/30", "SMITHERS"}, {"26/01/01", "SMITH"},
    {"26/12/31", "ADAMS"},       {"25/01/01", "SMITH"},    {"24/12/31", "SMITH"},
    {"26/12/31", "SMITH", true}, {"26/12/31", "O\"BRIEN"}, {"26/12/31", "O'NEIL \"JR\""},
    {"26/12/31", "A\"B'C]D"},    {"26/12/31", "A\"B'C[D"}, {"26/12/31", "G:SALES"},
    {"00/01/01", "SMITH"},       {"99/12/31", "SMITH"},    {"99/12/30", "SMITH"},
    {"26/12/31", "SMITH"},       {"26/12/29", "ZED"},
};

// Builds the message log from the program's own layout, so its fields and tags are those the
// report meets. Returns null as soon as a step fails. The table's file lies in dir, which must
// outlive the returned table.
std::unique_ptr<xbase::Table> makeLog(const QTemporaryDir &dir)
{
    const TableLayout &layout = layoutOf(TableId::MsgLog);
    std::vector<xbase::FieldSpec> fields;
    for (const FieldLayout &f : layout.fields)
        fields.push_back({f.name, f.type, f.width, f.decimals});
    const std::string path = dir.filePath(QLatin1String(layout.tableFile)).toStdString();
    if (!xbase::Table::create(path, fields))
        return nullptr;
    auto table = xbase::Table::open(path, xbase::ShareMode::Exclusive);
    if (!table)
        return nullptr;
    // The tags are added while the table is empty, so the BY_NAME order depends on each append
    // below keeping its index up to date.
    for (const TagLayout &tag : layout.tags)
        if (!(*table)->addTag(tag.createdAs, tag.expression))
            return nullptr;
    int n = 0;
    for (const LogEntry &entry : kLog) {
        xbase::Record r = (*table)->blankRecord();
        // The minute is 10 plus the entry's position in kLog, which makes each time unique and
        // tells which record a row came from: the second "26/12/31" SMITH, at position 15, gets
        // "10:25:00 AM". Inserting an entry shifts the times after it and the expected lists with
        // them.
        const std::string time = "10:" + std::to_string(10 + n++) + ":00 AM";
        if (!r.setText(0, entry.ddate) || !r.setText(1, time) || !r.setText(2, entry.username))
            return nullptr;
        auto recno = (*table)->append(r);
        // A record is appended live and then marked, so the deleted SMITH of "26/12/31" stays in
        // the table and must be skipped by the walk.
        if (!recno || ((entry.deleted && !(*table)->setDeleted(*recno, true))))
            return nullptr;
    }
    return std::move(*table);
}

// "name:date:time" of each row, in the order given.
QStringList describe(const std::vector<LogReportRow> &rows)
{
    QStringList out;
    for (const LogReportRow &row : rows)
        out << row.username.trimmed() + QLatin1Char(':') + row.ddate + QLatin1Char(':') +
                   row.dtime.trimmed();
    return out;
}

// The same filter over every record in record order, put into BY_NAME order: what the walk must
// give.
QStringList everyRecordFiltered(xbase::Table &table, const QString &name, const QString &start)
{
    // No order is set on this cursor, so it goes by record number and owes nothing to the index
    // being tested.
    xbase::Cursor all(table);
    all.setHideDeleted(true);
    // A filter that does not parse yields one made-up row, which makes the comparison fail visibly
    // instead of passing as an empty selection.
    if (!all.setFilter(LogReportFilter(name, start).toLatin1().toStdString()))
        return {QStringLiteral("bad filter")};
    std::vector<std::pair<std::string, LogReportRow>> found;
    for (; !all.eof(); (void)all.skip()) {
        const auto text = [&](const char *field) {
            return QString::fromLatin1((*all.text(field)).c_str());
        };
        // The sort key is user name followed by date, kept beside the row so that the sort need
        // not rebuild it.
        found.push_back({*all.text("USERNAME") + *all.text("DDATE"),
                         {text("DDATE"), text("DTIME"), text("USERNAME"), {}}});
    }
    // Only keys are compared, and a stable sort leaves equal ones in record order. The two SMITH
    // records of "26/12/31" therefore stay as 10:10 before 10:25.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<LogReportRow> rows;
    for (auto &entry : found)
        rows.push_back(entry.second);
    return describe(rows);
}

} // namespace

class MessageLogReportTest : public QObject
{
    Q_OBJECT

private slots:
    // The quoting is chosen by what the name contains: double quotes if it has none, else
    // apostrophes, else square brackets. What matters is that the closing mark does not occur
    // inside the name.
    void filterQuotesTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("filter");
        QTest::newRow("plain") << "SMITH"
                               << "USERNAME = \"SMITH\" .AND. DDATE >= \"26/12/31\"";
        QTest::newRow("empty") << ""
                               << "USERNAME = \"\" .AND. DDATE >= \"26/12/31\"";
        QTest::newRow("double quote") << "O\"BRIEN"
                                      << "USERNAME = 'O\"BRIEN' .AND. DDATE >= \"26/12/31\"";
        QTest::newRow("both quotes") << "O'NEIL \"JR\""
                                     << "USERNAME = [O'NEIL \"JR\"] .AND. DDATE >= \"26/12/31\"";
        // An opening bracket does no harm within brackets, since the text ends at the first
        // closing one.
        QTest::newRow("both quotes and an opening bracket")
            << "A\"B'C[D"
            << "USERNAME = [A\"B'C[D] .AND. DDATE >= \"26/12/31\"";
        // With both quotes and a closing bracket in the name no delimiter is left, so the filter
        // becomes the constant false.
        QTest::newRow("all three") << "A\"B'C]D"
                                   << ".F.";
        // The name holds double quotes, so it is wrapped in apostrophes and its .OR. stays part of
        // the compared text instead of becoming an operator.
        QTest::newRow("an attempt to widen the filter")
            << "X\" .OR. \"A\" = \"A"
            << "USERNAME = 'X\" .OR. \"A\" = \"A' .AND. DDATE >= \"26/12/31\"";
    }
    void filterQuotesTheName()
    {
        QFETCH(QString, name);
        QFETCH(QString, filter);
        QCOMPARE(LogReportFilter(name, QStringLiteral("26/12/31")), filter);
    }

    void walkSelectsWhatTheFilterSelects_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("listed"); // whether `expected` is given
        QTest::addColumn<QStringList>("expected");

        const QString today = QStringLiteral("26/12/31");
        // Dates compare as their two-digit-year texts: 99 comes after 26 and 25.
        QTest::newRow("one day") << "SMITH" << today << true
                                 << QStringList{
                                        "SMITH:26/12/31:10:10:00 AM", "SMITH:26/12/31:10:25:00 AM",
                                        "SMITH:99/12/30:10:24:00 AM", "SMITH:99/12/31:10:23:00 AM"};
        // The comparison matches beginnings, so SMITHERS is selected by "SMITH". Its date
        // "26/12/30" lies within this range but one day before the start in the row above. The
        // records of "24/12/31" and "00/01/01" fall below "25/01/01".
        QTest::newRow("730 days") << "SMITH" << QStringLiteral("25/01/01") << true
                                  << QStringList{"SMITH:25/01/01:10:14:00 AM",
                                                 "SMITH:26/01/01:10:12:00 AM",
                                                 "SMITH:26/12/31:10:10:00 AM",
                                                 "SMITH:26/12/31:10:25:00 AM",
                                                 "SMITH:99/12/30:10:24:00 AM",
                                                 "SMITH:99/12/31:10:23:00 AM",
                                                 "SMITHERS:26/12/30:10:11:00 AM"};
        QTest::newRow("no record in range") << "ZED" << today << true << QStringList{};
        // "00/01/01" is the lowest date text in the log, so the date condition excludes nothing
        // and the empty result is due to the name alone.
        QTest::newRow("no such user")
            << "NOBODY" << QStringLiteral("00/01/01") << true << QStringList{};
        // Both "00/01/01" and "26/12/31" sort below "99/12/31" as text and drop out, which leaves
        // a single record.
        QTest::newRow("back across the century") << "SMITH" << QStringLiteral("99/12/31") << true
                                                 << QStringList{"SMITH:99/12/31:10:23:00 AM"};
        QTest::newRow("double quote")
            << "O\"BRIEN" << today << true << QStringList{"O\"BRIEN:26/12/31:10:17:00 AM"};
        QTest::newRow("both quotes") << "O'NEIL \"JR\"" << today << true
                                     << QStringList{"O'NEIL \"JR\":26/12/31:10:18:00 AM"};
        // The log does hold a live record for this very name on this day; it is left out because
        // the filter is constantly false.
        QTest::newRow("all three quotes select nothing")
            << "A\"B'C]D" << today << true << QStringList{};
        QTest::newRow("an attempt to widen the filter")
            << "X\" .OR. \"A\" = \"A" << QStringLiteral("00/01/01") << true << QStringList{};
        QTest::newRow("group pseudo-user")
            << "G:SALES" << today << true << QStringList{"G:SALES:26/12/31:10:21:00 AM"};
        // From here on expected is a placeholder: listed is false, and the rows are judged against
        // the filtered table alone.
        QTest::newRow("beginning of names")
            << "SMI" << QStringLiteral("26/12/30") << false << QStringList{};
        QTest::newRow("empty name: everyone") << "" << today << false << QStringList{};
        QTest::newRow("trailing blank") << "SMITH " << today << false << QStringList{};
        // In a key of name followed by date, a name longer than the field would run into the date
        // part if it were searched for uncut.
        QTest::newRow("longer than the field")
            << "SMITH" + QString(30, u' ') << today << false << QStringList{};
        QTest::newRow("longer than the field, not blanks")
            << QString(30, u'S') + "X" << today << false << QStringList{};
    }
    // Makes two independent checks. The written-out list catches a mistake in the filter itself,
    // which the second comparison would share on both sides; that second one catches a walk that
    // starts late or stops early.
    void walkSelectsWhatTheFilterSelects()
    {
        QFETCH(QString, name);
        QFETCH(QString, start);
        QFETCH(bool, listed);
        QFETCH(QStringList, expected);
        // Declared before the table so that it is destroyed after it, when the file is closed.
        QTemporaryDir dir;
        auto table = makeLog(dir);
        QVERIFY(table);
        xbase::Cursor byName(*table);
        byName.setHideDeleted(true);
        QVERIFY(byName.setOrder(std::string_view(TagName::MsgLogByName)));
        auto rows = SelectLogReportRows(byName, name, start);
        QVERIFY2(rows.isOk(), rows.message().c_str());
        const QStringList got = describe(*rows);
        if (listed)
            QCOMPARE(got, expected);
        QCOMPARE(got, everyRecordFiltered(*table, name, start));
    }
};

QTEST_GUILESS_MAIN(MessageLogReportTest)
#include "MessageLogReportTest.moc"
