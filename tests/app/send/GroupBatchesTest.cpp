/*
 * Checks how the entries of a group become batches with one service apiece, how the answer to a
 * batch is traced back to its entries, and which texts a direct numeric page dials. The batch
 * tests build entries from literals, sort them unless they are already in order, plan them and
 * compare the result. PlanBatches joins neighbours of equal service and does not reorder, so the
 * sort has to come first. The other tests feed single functions with literals or table rows and
 * share no state.
 */
#include "app/send/GroupBatches.h"

#include "app/send/NumericPage.h"

#include <QtTest>

namespace
{

std::vector<MemberEntry> Entries(std::initializer_list<std::pair<const char *, const char *>> list)
{
    std::vector<MemberEntry> entries;
    for (const auto &[service, id] : list)
        entries.push_back(MemberEntry{QString::fromLatin1(service), QString::fromLatin1(id)});
    return entries;
}

// Writes a batch as service, equals sign and id list, so one comparison covers grouping, order and
// ids. Entries in tooLong do not show up here and need a check of their own.
QStringList Describe(const BatchPlan &plan)
{
    QStringList out;
    for (const Batch &batch : plan.batches)
        out << batch.service + QLatin1Char('=') + batch.pagerIdList();
    return out;
}

} // namespace

class GroupBatchesTest : public QObject
{
    Q_OBJECT

private slots:
    void batchesBySortedService();
    void servicesDifferingInCaseStayApart();
    void serviceWithSemicolonKeepsItsBatch();
    void longBatchesAreSplitNotCut();
    void directServicesInAnyCase();
    void refusedPositions_data();
    void refusedPositions();
    void groupMessage();
    void pauseText_data();
    void pauseText();
    void dialSuffix_data();
    void dialSuffix();
    void numericStatus();
};

void GroupBatchesTest::batchesBySortedService()
{
    // Able (Metro 111), Baker (Acme 222), Cole (Metro 333).
    auto entries = Entries({{"Metro", "111"}, {"Acme", "2-22"}, {"Metro", "333"}});
    SortMemberEntries(entries);
    const BatchPlan plan = PlanBatches(entries);
    QCOMPARE(Describe(plan), QStringList({"Acme=222^", "Metro=111^333^"}));
    QVERIFY(plan.tooLong.empty());
    // The dash is gone from the id list but stays in the entry, which still gives the id as
    // entered.
    QCOMPARE(plan.batches[0].entries[0].text(), QStringLiteral("Acme;2-22"));
}

void GroupBatchesTest::servicesDifferingInCaseStayApart()
{
    // Ignoring case the services are equal, so the ids decide the order: 1, 2, 3, 4. The two Metro
    // entries end up apart and stay in separate batches.
    auto entries = Entries({{"metro", "2"}, {"Metro", "1"}, {"METRO", "3"}, {"Metro", "4"}});
    SortMemberEntries(entries);
    // Case-blind order of the whole text; batches only where services are exactly equal.
    QCOMPARE(Describe(PlanBatches(entries)),
             QStringList({"Metro=1^", "metro=2^", "METRO=3^", "Metro=4^"}));
}

void GroupBatchesTest::serviceWithSemicolonKeepsItsBatch()
{
    // An entry's text joins service and id with a semicolon. Cutting that text at its first
    // semicolon would yield service A, so batches must compare the service itself.
    auto entries = Entries({{"A;B", "1"}, {"A;B", "2"}});
    SortMemberEntries(entries);
    QCOMPARE(Describe(PlanBatches(entries)), QStringList({"A;B=1^2^"}));
}

void GroupBatchesTest::longBatchesAreSplitNotCut()
{
    // The 120 short ids fill three batches: the third holds 20, so the first two share 100. The id
    // of 3050 digits takes 3051 characters with its caret, too many even for a batch of its own,
    // and goes to tooLong. The first Zed id takes 3001 characters; 101 more would pass the limit,
    // so the second opens the fifth batch.
    std::vector<MemberEntry> entries;
    for (int i = 0; i < 120; ++i)
        entries.push_back(MemberEntry{QStringLiteral("Acme"), QString::number(100000 + i)});
    entries.push_back(MemberEntry{QStringLiteral("Acme"), QString(3050, QLatin1Char('9'))});
    entries.push_back(MemberEntry{QStringLiteral("Zed"), QString(3000, QLatin1Char('7'))});
    entries.push_back(MemberEntry{QStringLiteral("Zed"), QString(100, QLatin1Char('8'))});
    const BatchPlan plan = PlanBatches(entries);
    QCOMPARE(plan.batches.size(), std::size_t(5));
    QCOMPARE(plan.batches[0].entries.size(), std::size_t(MaxPagerIdsPerBatch));
    QCOMPARE(plan.batches[2].entries.size(), std::size_t(20));
    QCOMPARE(plan.batches[3].pagerIdList().size(), 3001);
    QCOMPARE(plan.batches[4].service, QStringLiteral("Zed"));
    int paged = 0;
    for (const Batch &batch : plan.batches) {
        QVERIFY(batch.pagerIdList().size() <= MaxPagerIdListLength);
        paged += int(batch.entries.size());
    }
    QCOMPARE(paged, 122);
    QCOMPARE(plan.tooLong.size(), std::size_t(1));
}

void GroupBatchesTest::directServicesInAnyCase()
{
    QVERIFY(IsDirectService(QStringLiteral("Direct")));
    QVERIFY(IsDirectService(QStringLiteral("DIRECT")));
    QVERIFY(!IsDirectService(QStringLiteral("DIRECT ")));
    QVERIFY(!IsDirectService(QStringLiteral("Directory")));
}

void GroupBatchesTest::refusedPositions_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QList<int>>("positions");
    QTest::newRow("first and third")
        << "02 Invalid Pager ID's - Bad List: 01 03 ." << 3 << QList<int>{1, 3};
    QTest::newRow("number past the batch")
        << "02 Invalid Pager ID's - Bad List: 02 07 ." << 3 << QList<int>{2};
    QTest::newRow("zero") << "01 Invalid Pager ID's - Bad List: 00 ." << 3 << QList<int>{};
    QTest::newRow("not a number") << "01 Invalid Pager ID's - Bad List: xx ." << 3 << QList<int>{};
    QTest::newRow("no colon") << "Successful." << 3 << QList<int>{};
    // Repeated numbers are kept, but the result stops at the number of entries, here 2.
    QTest::newRow("more than the batch")
        << "03 Invalid Pager ID's - Bad List: 01 01 01 ." << 2 << QList<int>{1, 1};
}

void GroupBatchesTest::refusedPositions()
{
    QFETCH(QString, result);
    QFETCH(int, entries);
    const std::vector<int> got = RefusedPositions(result, entries);
    QTEST(QList<int>(got.begin(), got.end()), "positions");
}

void GroupBatchesTest::groupMessage()
{
    QCOMPARE(GroupMessageText({QStringLiteral("Meet at "), QStringLiteral("noon")}),
             QStringLiteral("Meet at noon^^"));
    QCOMPARE(RefusedPagerIdNotice(MemberEntry{QStringLiteral("Acme"), QStringLiteral("22-2")}),
             QStringLiteral("This Pager ID is not recognized: Acme;22-2"));
}

void GroupBatchesTest::pauseText_data()
{
    // In these rows an even delay gives half as many commas, 18 giving 9. An odd one from 5 to 19
    // gives one more than its half rounded up: 5 gives 3 + 1 = 4. For 41 the commas stay at the 11
    // of 19, while the extra seconds still say 41.
    QTest::addColumn<QString>("delay");
    QTest::addColumn<int>("commas");
    QTest::addColumn<QString>("extra");
    QTest::newRow("3 counts as 4") << "3" << 2 << "4";
    QTest::newRow("4") << "4" << 2 << "4";
    QTest::newRow("5") << "5" << 4 << "5";
    QTest::newRow("6") << "6" << 3 << "6";
    QTest::newRow("7") << "7" << 5 << "7";
    QTest::newRow("10") << "10" << 5 << "10";
    QTest::newRow("11") << "11" << 7 << "11";
    QTest::newRow("17") << "17" << 10 << "17";
    QTest::newRow("18") << "18" << 9 << "18";
    QTest::newRow("19") << "19" << 11 << "19";
    QTest::newRow("41") << "41" << 11 << "41";
    QTest::newRow("20") << "20" << 10 << "20";
    QTest::newRow("x counts as 10") << "x" << 5 << "10";
}

void GroupBatchesTest::pauseText()
{
    QFETCH(QString, delay);
    QFETCH(int, commas);
    const int seconds = DirectDelaySeconds(delay);
    QCOMPARE(PauseText(seconds), QString(commas, QLatin1Char(',')));
    QTEST(ExtraSecondsText(seconds), "extra");
}

void GroupBatchesTest::dialSuffix_data()
{
    QTest::addColumn<QString>("pauses");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("suffix");
    const QString five(5, QLatin1Char(','));
    const QString sixty = QString(QStringLiteral("1234567890")).repeated(6);
    QTest::newRow("Call 5-12 now") << five << "Call 5-12 now" << five + "512#";
    QTest::newRow("no digits") << five << "Hello" << five + "#";
    QTest::newRow("empty") << five << "" << five + "#";
    // Digits come from the first 48 characters. 5 pauses, 48 digits and the # make 54, so the text
    // is cut to 42, which leaves 37 digits, and 0## follows.
    QTest::newRow("sixty digits") << five << sixty << five + sixty.left(37) + "0##";
    // The limit of 48 counts characters, not digits: the letters use it up and 999 is dropped.
    QTest::newRow("digits past 48 never keyed")
        << five << QString(48, QLatin1Char('a')) + "999" << five + "#";
    // 5 pauses + 36 digits + "#" = 42: all kept, then 0##.
    QTest::newRow("exactly 42") << five << sixty.left(36) << five + sixty.left(36) + "#0##";
    QTest::newRow("41 unchanged") << five << sixty.left(35) << five + sixty.left(35) + "#";
}

void GroupBatchesTest::dialSuffix()
{
    QFETCH(QString, pauses);
    QFETCH(QString, message);
    QTEST(DialSuffix(pauses, message), "suffix");
}

void GroupBatchesTest::numericStatus()
{
    // Code 18 counts as success for a numeric page despite its timeout text; code 17 keeps the
    // library's text.
    QCOMPARE(NumericPageStatusText(18, QStringLiteral("Timeout waiting for CONNECTion.")),
             QStringLiteral("Successful."));
    QCOMPARE(NumericPageStatusText(17, QStringLiteral("Modem did not respond.")),
             QStringLiteral("Modem did not respond."));
}

QTEST_GUILESS_MAIN(GroupBatchesTest)
#include "GroupBatchesTest.moc"
