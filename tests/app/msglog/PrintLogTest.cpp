// The message log report rendered to PDF and read back with pdftotext: the range of days, a
// user without records, user names with quotes, long messages and page breaks.

#include "app/forms/PrintLog.h"

#include "DataTestSupport.h"
#include "app/data/CreateDatabase.h"
#include "platform/db/TApolloEnv.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace tellwave::data;
using namespace tellwave::data::test;

namespace
{

// Takes the place of the parameters window, so a report can be run for any name and number of days
// without showing a form.
struct Parameters final : LogReportParameters {
    QString name;
    qint16 days = 1;
    QString GetUserName() const override { return name; }
    qint16 GetDays() const override { return days; }
};

// Today for every report of this test.
const QDateTime Today{QDate(2026, 12, 31), QTime(9, 30, 0)};

// Numbers are padded to three digits so that no word is contained in another: word001 cannot be
// found inside word010, as word1 would be inside word10. Each word is 7 characters, and 90 of them
// with 89 spaces make 719.
QString longMessage()
{
    QStringList words;
    for (int i = 1; i <= 90; ++i)
        words << QStringLiteral("word%1").arg(i, 3, 10, QLatin1Char('0'));
    return words.join(u' '); // 719 characters
}

// Adds one record at a fixed time of day, so records differ only in date, user and message.
bool log(const char *date, const char *user, const QString &message)
{
    // Must stay a named variable: the record takes a bare pointer into it, which has to remain
    // valid until appendRecord() returns.
    const QByteArray text = message.toLatin1();
    return appendRecord(
        "msglog1.dbf",
        {{"DDATE", date}, {"DTIME", "10:15:00 AM"}, {"USERNAME", user}, {"MSG", text.constData()}});
}

// Runs pdftotext with "-" as the output file, so the text arrives on standard output. A timeout of
// 30 seconds or a non-zero exit code gives back a text beginning "pdftotext failed", which then
// shows up in the failing check of the caller.
QString pdfText(const QString &pdf)
{
    QProcess run;
    run.start(QStringLiteral(PDFTOTEXT), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!run.waitForFinished(30000) || run.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") +
               QString::fromLocal8Bit(run.readAllStandardError());
    return QString::fromUtf8(run.readAllStandardOutput());
}

} // namespace

// The log is filled once in initTestCase() and only read afterwards, so the tests do not depend on
// their order. A record added there can change what several reports are expected to show.
class PrintLogTest : public QObject
{
    Q_OBJECT

    ScratchDirectory dir_;
    // Declared after dir_, as env_ is, so both are destroyed before the scratch directory.
    RecordingHost host_;
    db::TApolloEnv env_;
    // The last message from the database environment. It is not cleared between reports;
    // reportText() adds it only when the report could not be prepared.
    QString error_;

    // The report for `name` over `days`, written to a PDF file; its text (pages end with a form
    // feed).
    QString reportText(const QString &name, int days)
    {
        // Declared before printLog and so destroyed after it; the report can ask for the name and
        // days as long as it exists.
        Parameters parameters;
        parameters.name = name;
        parameters.days = qint16(days);
        TPrintLog printLog(env_, parameters, [] { return Today; });
        // Has to come before writePdf(). Failures are returned as text rather than checked here,
        // because a QVERIFY cannot leave a function that returns a value.
        if (!printLog.PrintLogRepBeforePrint())
            return QStringLiteral("no report: ") + error_;
        // Deleted with the PDF on return, so the text is extracted, and any copy made, before
        // that.
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("report.pdf"));
        if (!printLog.PrintLogRep().writePdf(pdf))
            return QStringLiteral("no PDF");
        // To look at a report: TELLWAVE_KEEP_REPORTS=folder keeps each PDF there.
        const QString keep = qEnvironmentVariable("TELLWAVE_KEEP_REPORTS");
        // The name for ANN LEE over 730 days is "ANN LEE-730.pdf". QFile::copy does not overwrite,
        // so a file kept from an earlier run stays as it was.
        if (!keep.isEmpty())
            QFile::copy(pdf, keep + QStringLiteral("/%1-%2.pdf").arg(name.simplified()).arg(days));
        return pdfText(pdf);
    }

private slots:
    void initTestCase()
    {
        // Goes with the last record added below, whose text is "Deleted": report_data() never
        // lists that text as shown, so no report there may print it.
        env_.setDeleted(true);
        env_.setErrorHandler([this](const QString &message) { error_ = message; });
        QVERIFY(dir_.isValid());
        QVERIFY(Create_MsgLog(host_).ready());
        host_.closeAll();
        QVERIFY(log("26/12/31", "ANN LEE", QStringLiteral("Meeting at noon")));
        QVERIFY(log("26/12/30", "ANN LEE", QStringLiteral("Call the desk")));
        // The edge of the longest range. Counting both ends, 25/01/01 to 26/12/31 is 365 + 365 =
        // 730 days, so this record is just inside and 24/12/31, the 731st day, is just outside.
        QVERIFY(log("25/01/01", "ANN LEE", QStringLiteral("Oldest in range")));
        QVERIFY(log("24/12/31", "ANN LEE", QStringLiteral("Too old")));
        QVERIFY(log("26/12/31", "ANN LEE", longMessage()));
        // Begins with ANN LEE, so it turns up in that user's report as well.
        QVERIFY(log("26/12/31", "ANN LEEDS", QStringLiteral("Another user")));
        QVERIFY(log("26/12/31", "O\"BRIEN", QStringLiteral("Quoted name")));
        // In range and stored under this very name, yet onlyTheTitle() expects the report for it
        // to be empty. With every kind of quote in it, no quote is left to enclose the name in a
        // filter.
        QVERIFY(log("26/12/31", "A\"B'C]D", QStringLiteral("Every quote")));
        QVERIFY(log("26/12/31", "G:SALES", QStringLiteral("Group message")));
        QVERIFY(log("24/01/01", "OLD TIMER", QStringLiteral("Long ago")));
        // Enough lines to need a second page. The closing word "end" keeps "Busy 1 end" from
        // matching inside "Busy 10 end".
        for (int i = 1; i <= 60; ++i)
            QVERIFY(log("26/12/31", "BUSY BEE", QStringLiteral("Busy %1 end").arg(i)));
        QVERIFY(appendRecord("msglog1.dbf",
                             {{"DDATE", "26/12/31"}, {"USERNAME", "ANN LEE"}, {"MSG", "Deleted"}},
                             true));
    }

    void report_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("days");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("notShown");
        const QStringList everyone{"Meeting at noon", "Call the desk", "Oldest in range",
                                   "Too old",         "Another user",  "Quoted name",
                                   "Every quote",     "Group message", "Deleted",
                                   "Long ago",        "Busy 1 end"};
        // Gives the messages that must be absent: all of them except those listed. Dates and names
        // in the list are not in everyone, so removing them has no effect.
        const auto without = [&](const QStringList &shown) {
            QStringList rest = everyone;
            for (const QString &s : shown)
                rest.removeAll(s);
            return rest;
        };
        // Names match the names they start, as the table engine compares them.
        const QStringList today{"26/12/31",     "10:15:00 AM", "ANN LEE", "Meeting at noon",
                                "Another user", "word001",     "word090"};
        QTest::newRow("one day") << "ANN LEE" << 1 << today
                                 << without({"Meeting at noon", "Another user"});
        // Dates are listed too, so the column of days is checked along with the messages. "Too
        // old" is left out and so lands among the texts that must not appear.
        const QStringList twoYears{"Meeting at noon", "Call the desk", "Oldest in range",
                                   "Another user",    "26/12/30",      "25/01/01"};
        QTest::newRow("730 days") << "ANN LEE" << 730 << twoYears << without(twoYears);
        QTest::newRow("double quote") << "O\"BRIEN" << 1 << QStringList{"O\"BRIEN", "Quoted name"}
                                      << without({"Quoted name"});
        QTest::newRow("group") << "G:SALES" << 1 << QStringList{"Group message"}
                               << without({"Group message"});
    }
    void report()
    {
        QFETCH(QString, name);
        QFETCH(int, days);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, notShown);
        const QString text = reportText(name, days);
        // Comes first because an error text from reportText() contains none of the unwanted
        // messages and would pass the last loop. It does not start with the title, so it fails
        // here and is printed.
        QVERIFY2(text.trimmed().startsWith(QStringLiteral("Message Log")), qPrintable(text));
        for (const QString &s : shown)
            QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" missing from:\n") + text));
        for (const QString &s : notShown)
            QVERIFY2(!text.contains(s), qPrintable(s + QStringLiteral(" shown in:\n") + text));
    }

    // A long message is printed whole, wrapped in its column.
    void longMessageWhole()
    {
        // Looks for the words one by one, since wrapping puts line breaks, and perhaps text of
        // other columns, between them.
        const QString text = reportText(QStringLiteral("ANN LEE"), 1).simplified();
        for (const QString &word : longMessage().split(u' '))
            QVERIFY2(text.contains(word), qPrintable(word));
    }

    void onlyTheTitle_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("no record in range") << "OLD TIMER";
        QTest::newRow("no such user") << "NOBODY";
        QTest::newRow("all three quotes") << "A\"B'C]D";
        // If the quotes in this name ended the string in the filter, the rest would read as a
        // condition true for every record. A report with the title alone shows that the name was
        // compared as a whole.
        QTest::newRow("an attempt to widen the filter") << "X\" .OR. \"A\" = \"A";
    }
    void onlyTheTitle()
    {
        QFETCH(QString, name);
        // simplified() also removes the form feed at the end of the page, so exactly the title
        // must remain.
        QCOMPARE(reportText(name, 1).simplified(), QStringLiteral("Message Log"));
    }

    // Details run on over as many pages as they need, the title only on the first.
    void pageBreaks()
    {
        const QString text = reportText(QStringLiteral("BUSY BEE"), 1);
        // Every page ends with a form feed, so splitting leaves an empty part after the last one,
        // which is dropped.
        const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
        QVERIFY2(pages.size() >= 2, qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("Message Log")), 1);
        QVERIFY(pages.first().contains(QStringLiteral("Message Log")));
        // A count of exactly one catches both a line lost at a page break and a line printed on
        // both pages.
        for (int i = 1; i <= 60; ++i)
            QCOMPARE(text.count(QStringLiteral("Busy %1 end").arg(i)), 1);
    }
};

QTEST_MAIN(PrintLogTest)
#include "PrintLogTest.moc"
