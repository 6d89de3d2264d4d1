// The seek component: seek and found, the data set's position afterwards, the work area that is
// current, query and order by number.

#include "PeopleFixture.h"
#include "TableFixture.h"
#include "platform/db/TApollo.h"
#include "platform/db/TApolloEnv.h"
#include "platform/db/TField.h"
#include "platform/db/TwwDataSource.h"
#include "platform/db/TwwTable.h"
#include "platform/xbase/WorkAreas.h"

#include <QTest>

using namespace db;

// Each test builds its own work areas and environment, so no selected area, order or error carries
// over from one test to the next.
class SeekTest : public QObject
{
    Q_OBJECT

private slots:
    // For each key: what seek() returns, the NAME the data set stands on afterwards, whether it is
    // at the end, and the tag that orders it.
    void seekPositionsTheDataSet_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("eof");
        QTest::addColumn<QString>("tag");
        const QString byName = QStringLiteral("NAME");
        QTest::newRow("exact") << QStringLiteral("Brown") << 1 << QStringLiteral("Brown") << false
                               << byName;
        // A key shorter than the field matches on its beginning, so "Co" finds Cole.
        QTest::newRow("leading characters")
            << QStringLiteral("Co") << 1 << QStringLiteral("Cole") << false << byName;
        // Baker would sort between Adams and Brown, yet a miss does not stop at the next higher
        // name: the data set ends on the last record with eof set.
        QTest::newRow("not there: last record, at the end")
            << QStringLiteral("Baker") << 0 << QStringLiteral("Cole") << true << byName;
        QTest::newRow("past the last")
            << QStringLiteral("Zed") << 0 << QStringLiteral("Cole") << true << byName;
        // An index without the tag the data set names: record order, where nothing is found.
        QTest::newRow("record order finds nothing, quietly")
            << QStringLiteral("Brown") << 0 << QStringLiteral("Brown") << true
            << QStringLiteral("NOSUCHTAG");
    }

    void seekPositionsTheDataSet()
    {
        QFETCH(QString, key);
        QFETCH(int, result);
        QFETCH(QString, current);
        QFETCH(bool, eof);
        QFETCH(QString, tag);
        tellwave::test::ScratchDirectory cwd;
        makePeopleTable("PEOPLE.DBF", {"Cole", "Adams", "Brown"});
        makePeopleTable("OTHER.DBF", {"X"});
        xbase::WorkAreas areas;
        TApolloEnv env(areas);
        QStringList errors;
        env.setErrorHandler([&](const QString &m) { errors.append(m); });
        // A second table is open so that the test can tell whether a seek disturbs the selected
        // work area.
        TwwTable people(env), other(env);
        people.setTableName(QStringLiteral("PEOPLE.DBF"));
        people.setIndexName(tag);
        other.setTableName(QStringLiteral("OTHER.DBF"));
        QVERIFY(people.open());
        QVERIFY(other.open());
        // Makes the other table's area current, so a seek on people has to work in an area that is
        // not selected and leave the selection as it was. Without this line the later check of
        // areas.current() could not tell the two tables apart on purpose.
        QVERIFY(areas.select(other.workArea()).isOk());
        TwwDataSource source;
        source.setDataSet(&people);
        TApollo apollo(&source);

        QCOMPARE(apollo.seek(key), result);
        QCOMPARE(apollo.found(), result != 0);
        QCOMPARE(people.fieldByName(QStringLiteral("NAME"))->asString(), current);
        QCOMPARE(people.eof(), eof);
        QCOMPARE(areas.current(), other.workArea());
        // A key that is not found, or an order without a tag, is a normal result and must not
        // reach the error handler.
        QVERIFY(errors.isEmpty());
    }

    // Nothing is opened, so no table file or scratch directory is needed.
    void seekOnAClosedDataSetFindsNothing()
    {
        xbase::WorkAreas areas;
        TApolloEnv env(areas);
        TwwTable t(env);
        TwwDataSource source;
        source.setDataSet(&t);
        TApollo apollo(&source);
        QCOMPARE(apollo.seek(QStringLiteral("x")), 0);
        QVERIFY(!apollo.found());
    }

    void queryShowsOnlyMatchingRecords()
    {
        tellwave::test::ScratchDirectory cwd;
        // The services go with the names in file order: Cole A, Adams B, Brown A. The filter
        // leaves Cole and Brown, which the NAME tag then lists as Brown, Cole.
        makePeopleTable("PEOPLE.DBF", {"Cole", "Adams", "Brown"}, {"A", "B", "A"});
        xbase::WorkAreas areas;
        TApolloEnv env(areas);
        QStringList errors;
        env.setErrorHandler([&](const QString &m) { errors.append(m); });
        TwwTable t(env);
        t.setTableName(QStringLiteral("PEOPLE.DBF"));
        t.setIndexName(QStringLiteral("NAME"));
        QVERIFY(t.open());
        TwwDataSource source;
        source.setDataSet(&t);
        TApollo apollo(&source);
        QVERIFY(apollo.query(QStringLiteral("SERVICE = \"A\"")));
        QStringList seen;
        for (t.first(); !t.eof(); t.next())
            seen.append(t.fieldByName(QStringLiteral("NAME"))->asString());
        QCOMPARE(seen, (QStringList{QStringLiteral("Brown"), QStringLiteral("Cole")}));
        QVERIFY(errors.isEmpty());
        // An incomplete expression makes query() return false and report exactly one error; the
        // valid query before it reported none.
        QVERIFY(!apollo.query(QStringLiteral("SERVICE = ")));
        QCOMPARE(errors.size(), 1);
    }

    // Orders are numbered from 1 in the order the tags were added, so NAME is 1 and BY_SERVICE is
    // 2, while 0 is record order. Each call returns the order in force before it.
    void indexOrdSwitchesOrderAndReturnsThePreviousOne()
    {
        tellwave::test::ScratchDirectory cwd;
        makePeopleTable("PEOPLE.DBF", {"Cole", "Adams"});
        xbase::WorkAreas areas;
        TApolloEnv env(areas);
        TwwTable t(env);
        t.setTableName(QStringLiteral("PEOPLE.DBF"));
        QVERIFY(t.open());
        TwwDataSource source;
        source.setDataSet(&t);
        TApollo apollo(&source);
        QCOMPARE(apollo.indexOrd(1), 0);
        t.first();
        QCOMPARE(t.fieldByName(QStringLiteral("NAME"))->asString(), QStringLiteral("Adams"));
        QCOMPARE(apollo.indexOrd(9), 1); // no ninth tag: the order stays
        // Returning 1 again shows that the refused 9 left the NAME order in place. From here the
        // first record is Cole, the first in the file.
        QCOMPARE(apollo.indexOrd(0), 1);
        t.first();
        QCOMPARE(t.fieldByName(QStringLiteral("NAME"))->asString(), QStringLiteral("Cole"));
    }

    void deleteRemovesTheCurrentRecordWithoutAQuestion()
    {
        PeopleFixture f({"Adams", "Brown", "Cole"});
        TApollo apollo(&f.source);
        QVERIFY(!apollo.deleteRecord()); // closed: the data set's own error
        QCOMPARE(f.boxes.lastText(),
                 QStringLiteral("Cannot perform this operation on a closed dataset"));
        QVERIFY(f.people.open());
        // The seek makes Brown current, which is the record deleteRecord() then removes.
        QCOMPARE(apollo.seek(QStringLiteral("Brown")), 1);
        QVERIFY(apollo.deleteRecord());
        // The one box counted here is the error from the call on the closed data set above.
        QCOMPARE(f.boxes.shown().size(), 1); // no question asked
        // The fixture hides deleted records, so the seek passes over Brown as the walk below does.
        QCOMPARE(apollo.seek(QStringLiteral("Brown")), 0);
        QStringList left;
        for (f.people.first(); !f.people.eof(); f.people.next())
            left.append(f.name());
        QCOMPARE(left, (QStringList{QStringLiteral("Adams"), QStringLiteral("Cole")}));
    }
};

QTEST_MAIN(SeekTest)
#include "SeekTest.moc"
