// The data set's states, events, refusals and views, on real tables.

#include "TableFixture.h"

#include "platform/db/TApolloEnv.h"
#include "platform/db/TField.h"
#include "platform/db/TwwTable.h"
#include "platform/xbase/WorkAreas.h"

#include <QSignalSpy>
#include <QTest>

using namespace db;

// Each test makes its Fixture first and its tables after it, so the tables are destroyed while the
// environment, the work areas and the directory still exist.
class DataSetTest : public QObject {
    Q_OBJECT

    struct Fixture {
        WorkingDirectory cwd;
        xbase::WorkAreas areas;
        TApolloEnv env{areas};
        QStringList errors;
        // The handler captures this, so a Fixture has to stay where it was built and must not be
        // copied or moved.
        Fixture()
        {
            env.setErrorHandler([this](const QString &m) { errors.append(m); });
            env.setDeleted(true); // as the program runs
        }
    };

    // Collects NAME from the first record to the end in the current order. It moves the data set
    // and leaves it at the end, so a test that cares about the current record checks that before
    // calling this. The lower-case field name also shows that field lookup ignores case.
    static QStringList names(TwwTable &t)
    {
        QStringList out;
        t.first();
        while (!t.eof()) {
            out.append(t.fieldByName(QStringLiteral("name"))->asString());
            t.next();
        }
        return out;
    }

    // Records which events run, in order.
    static QStringList *transcript(TwwTable &t)
    {
        auto *log = new QStringList;
        QObject::connect(&t, &TwwTable::beforeInsert, &t, [log] { log->append(QStringLiteral("beforeInsert")); });
        QObject::connect(&t, &TwwTable::beforeEdit, &t, [log] { log->append(QStringLiteral("beforeEdit")); });
        QObject::connect(&t, &TwwTable::beforePost, &t, [log] { log->append(QStringLiteral("beforePost")); });
        QObject::connect(&t, &TwwTable::afterPost, &t, [log] { log->append(QStringLiteral("afterPost")); });
        QObject::connect(&t, &TwwTable::beforeDelete, &t, [log] { log->append(QStringLiteral("beforeDelete")); });
        return log;
    }

private slots:
    void ordersByTagNameOrRecordOrder_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QStringList>("expected");
        const QStringList byName = {QStringLiteral("Adams"), QStringLiteral("Brown"), QStringLiteral("Cole")};
        const QStringList inFile = {QStringLiteral("Cole"), QStringLiteral("Adams"), QStringLiteral("Brown")};
        QTest::newRow("tag") << QStringLiteral("NAME") << byName;
        QTest::newRow("tag in lower case") << QStringLiteral("name") << byName;
        // Only "by_service" counts of this name, and it matches BY_SERVICE whatever the case. The
        // key is SERVICE followed by NAME, so services B, C, A for Cole, Adams, Brown give Brown,
        // Cole, Adams.
        QTest::newRow("first ten characters count") << QStringLiteral("by_serviceXYZ")
                                                    << QStringList{QStringLiteral("Brown"), QStringLiteral("Cole"),
                                                                   QStringLiteral("Adams")};
        // An unknown tag is not an error: the table opens in record order, just as with an empty
        // name.
        QTest::newRow("no such tag") << QStringLiteral("NOPE") << inFile;
        QTest::newRow("no tag") << QString() << inFile;
    }

    void ordersByTagNameOrRecordOrder()
    {
        QFETCH(QString, tag);
        QFETCH(QStringList, expected);
        Fixture f;
        makePeopleTable("PEOPLE.DBF", {"Cole", "Adams", "Brown"}, {"B", "C", "A"});
        TwwTable t(f.env);
        t.setTableName(QStringLiteral("PEOPLE.DBF"));
        t.setIndexName(tag);
        QVERIFY(t.open());
        // The alias is the file name without its extension.
        QCOMPARE(t.alias(), QStringLiteral("PEOPLE"));
        QCOMPARE(names(t), expected);
        QVERIFY(f.errors.isEmpty());
    }

    void movesStopAtTheEnds()
    {
        Fixture f;
        makePeopleTable("PEOPLE.DBF", {"Adams", "Brown"});
        TwwTable t(f.env);
        // The extension is left out here, and the table is still found as PEOPLE.DBF.
        t.setTableName(QStringLiteral("PEOPLE"));
        t.setIndexName(QStringLiteral("NAME"));
        QVERIFY(t.open());
        // Opening stands on the first record with bof already set, without any attempt to move
        // before it.
        QVERIFY(t.bof());
        QVERIFY(!t.eof());
        // The first call reaches Brown. The second finds nothing after it, sets eof and stays on
        // Brown, so the fields still hold a real record at the end.
        t.next();
        t.next();
        QVERIFY(t.eof());
        QCOMPARE(t.fieldByName(QStringLiteral("NAME"))->asString(), QStringLiteral("Brown"));
        t.first();
        t.prior();
        QVERIFY(t.bof());
        QCOMPARE(t.fieldByName(QStringLiteral("NAME"))->asString(), QStringLiteral("Adams"));
        // last() sets eof at once, with no further next() needed.
        t.last();
        QVERIFY(t.eof());
        QCOMPARE(t.fieldByName(QStringLiteral("Name"))->asString(), QStringLiteral("Brown"));
    }

    void eventsRunInOrder()
    {
        Fixture f;
        makePeopleTable("PEOPLE.DBF", {"Adams"});
        TwwTable t(f.env);
        t.setTableName(QStringLiteral("PEOPLE.DBF"));
        t.setIndexName(QStringLiteral("NAME"));
        QVERIFY(t.open());
        // Connected before the handler below, and Qt calls slots in the order they were connected,
        // so beforePost is logged before the name is changed.
        std::unique_ptr<QStringList> log(transcript(t));
        // A before-post handler sees the record still being edited and may change it.
        connect(&t, &TwwTable::beforePost, &t, [&t] {
            QVERIFY(t.isEditing());
            TField *name = t.fieldByName(QStringLiteral("NAME"));
            // Sets the field during the post itself: "baker" was typed, and "BAKER" is what the
            // record holds afterwards.
            name->setAsString(name->asString().toUpper());
        });

        QVERIFY(t.insert());
        QCOMPARE(t.state(), DataSetState::Insert);
        QVERIFY(t.fieldByName(QStringLiteral("NAME"))->setAsString(QStringLiteral("baker")));
        QVERIFY(t.post());
        QCOMPARE(t.state(), DataSetState::Browse);
        QCOMPARE(t.fieldByName(QStringLiteral("NAME"))->asString(), QStringLiteral("BAKER"));
        // An edit that is cancelled logs beforeEdit and nothing more, so the expected list has no
        // second beforePost.
        QVERIFY(t.edit());
        QCOMPARE(t.state(), DataSetState::Edit);
        t.cancel();
        // The posted record is still current after the cancel, so this deletes BAKER and leaves
        // Adams.
        QVERIFY(t.deleteRecord());
        QCOMPARE(*log, (QStringList{QStringLiteral("beforeInsert"), QStringLiteral("beforePost"),
                                    QStringLiteral("afterPost"), QStringLiteral("beforeEdit"),
                                    QStringLiteral("beforeDelete")}));
        QCOMPARE(names(t), QStringList{QStringLiteral("Adams")});
        QVERIFY(f.errors.isEmpty());
    }

    void refusedPostKeepsTheRecordBeingEdited()
    {
        Fixture f;
        makePeopleTable("PEOPLE.DBF", {"Adams"});
        TwwTable t(f.env);
        t.setTableName(QStringLiteral("PEOPLE.DBF"));
        // Fields can be looked up and set up before the table is open, and these settings still
        // apply once it is.
        TField *name = t.fieldByName(QStringLiteral("NAME"));
        name->setRequired(true);
        name->setDisplayLabel(QStringLiteral("User Name"));
        QVERIFY(t.open());
        std::unique_ptr<QStringList> log(transcript(t));
        QVERIFY(t.insert());
        QVERIFY(t.fieldByName(QStringLiteral("SERVICE"))->setAsString(QStringLiteral("Skytel")));
        // NAME was left blank, so the required check refuses the post. The message uses the
        // display label, not the field name.
        QVERIFY(!t.post());
        QCOMPARE(f.errors, QStringList{QStringLiteral("Field 'User Name' must have a value")});
        QCOMPARE(t.state(), DataSetState::Insert);
        QCOMPARE(t.fieldByName(QStringLiteral("SERVICE"))->asString(), QStringLiteral("Skytel"));
        // beforePost runs ahead of the required check, which gives a handler the chance to fill in
        // a missing value. afterPost is absent because nothing was written.
        QCOMPARE(*log, (QStringList{QStringLiteral("beforeInsert"), QStringLiteral("beforePost")}));
        // A move is refused too, since it would have to post; nothing reached the file.
        QVERIFY(!t.first());
        QCOMPARE(t.state(), DataSetState::Insert);
        // Needed before names(), whose opening first() would be refused as the move above was.
        t.cancel();
        QCOMPARE(names(t), QStringList{QStringLiteral("Adams")});
    }

    // A move ends an edit in either case. With no field changed it drops back to Browse without a
    // post; with a change it posts first and then moves.
    void movingWhileEditingPostsOnlyAChangedRecord()
    {
        Fixture f;
        makePeopleTable("PEOPLE.DBF", {"Adams", "Brown"});
        TwwTable t(f.env);
        t.setTableName(QStringLiteral("PEOPLE.DBF"));
        t.setIndexName(QStringLiteral("NAME"));
        QVERIFY(t.open());
        std::unique_ptr<QStringList> log(transcript(t));
        QVERIFY(t.edit());
        t.next();
        QCOMPARE(t.state(), DataSetState::Browse);
        QVERIFY(!log->contains(QStringLiteral("beforePost")));
        // The data set is now on Brown, where next() left it.
        QVERIFY(t.edit());
        QVERIFY(t.fieldByName(QStringLiteral("SERVICE"))->setAsString(QStringLiteral("Metro")));
        t.first();
        QVERIFY(log->contains(QStringLiteral("afterPost")));
        // Back to Brown, to read the value from the record rather than from the edit that set it.
        t.last();
        QCOMPARE(t.fieldByName(QStringLiteral("SERVICE"))->asString(), QStringLiteral("Metro"));
    }

    // With no record to edit, edit() turns into an insert: the state is Insert, and beforeInsert
    // runs in place of beforeEdit.
    void editOnAnEmptyTableStartsANewRecord()
    {
        Fixture f;
        makePeopleTable("PEOPLE.DBF", {});
        TwwTable t(f.env);
        t.setTableName(QStringLiteral("PEOPLE.DBF"));
        QVERIFY(t.open());
        QVERIFY(t.isEmpty());
        std::unique_ptr<QStringList> log(transcript(t));
        QVERIFY(t.edit());
        QCOMPARE(t.state(), DataSetState::Insert);
        QCOMPARE(*log, QStringList{QStringLiteral("beforeInsert")});
        // No field is required here, so a blank record is accepted and the table is no longer
        // empty.
        QVERIFY(t.post());
        QVERIFY(!t.isEmpty());
    }

    // Every refused call returns false and reports one message, so six calls on the closed table
    // give six identical errors. The list is cleared between steps so that each comparison sees
    // the messages of its own step alone.
    void refusesOperationsOnEmptyAndClosedDataSets()
    {
        Fixture f;
        makePeopleTable("PEOPLE.DBF", {});
        TwwTable t(f.env);
        t.setTableName(QStringLiteral("PEOPLE.DBF"));
        QVERIFY(!t.first());
        QVERIFY(!t.next());
        QVERIFY(!t.insert());
        QVERIFY(!t.edit());
        QVERIFY(!t.deleteRecord());
        QVERIFY(!t.refresh());
        QCOMPARE(f.errors.size(), 6);
        for (const QString &e : f.errors)
            QCOMPARE(e, QStringLiteral("Cannot perform this operation on a closed dataset"));
        f.errors.clear();
        QVERIFY(t.open());
        QVERIFY(!t.deleteRecord());
        QCOMPARE(f.errors, QStringList{QStringLiteral("Cannot perform this operation on an empty dataset")});
        f.errors.clear();
        // The table is open but in Browse, where a field refuses a new value.
        QVERIFY(!t.fieldByName(QStringLiteral("NAME"))->setAsString(QStringLiteral("x")));
        QCOMPARE(f.errors, QStringList{QStringLiteral("Dataset not in edit or insert mode")});
        f.errors.clear();
        // An unknown field gives a null pointer as well as an error, so callers with an uncertain
        // name have to check the result.
        QCOMPARE(t.fieldByName(QStringLiteral("NOSUCH")), nullptr);
        QCOMPARE(f.errors, QStringList{QStringLiteral("Field 'NOSUCH' not found")});
    }

    // No table is made in the directory. The test asks for one message with some text in it and
    // leaves the wording open.
    void missingTableIsReportedNotOpened()
    {
        Fixture f;
        TwwTable t(f.env);
        t.setTableName(QStringLiteral("NOWHERE.DBF"));
        QVERIFY(!t.open());
        QVERIFY(!t.isActive());
        QCOMPARE(f.errors.size(), 1);
        QVERIFY(!f.errors.first().isEmpty());
    }

    void fieldValuesAreCheckedAgainstTheLayout()
    {
        Fixture f;
        makePeopleTable("PEOPLE.DBF", {"Adams"});
        TwwTable t(f.env);
        t.setTableName(QStringLiteral("PEOPLE.DBF"));
        QVERIFY(t.open());
        QVERIFY(t.edit());
        TField *name = t.fieldByName(QStringLiteral("NAME"));
        QCOMPARE(name->size(), 20);
        // The text has 29 characters and the field holds 20. The value is accepted and cut to "A
        // name far longer th", not refused.
        QVERIFY(name->setAsString(QStringLiteral("A name far longer than twenty")));
        QCOMPARE(name->asString(), QStringLiteral("A name far longer th"));
        TField *note = t.fieldByName(QStringLiteral("NOTE"));
        QCOMPARE(note->kind(), FieldKind::Memo);
        // A memo is not held to the 10 given as its width in the table layout: all 700 characters
        // must come back after the post.
        const QString longNote(700, u'x');
        QVERIFY(note->setAsString(longNote));
        QVERIFY(t.post());
        QCOMPARE(note->asString(), longNote);
        QCOMPARE(name->asString(), QStringLiteral("A name far longer th"));
    }

    // Starting on Adams, next() reaches Brown. Deleting Brown makes Cole current; deleting Cole,
    // which has nothing after it, falls back to Adams.
    void deletedRecordsHiddenWhileTheSettingIsOn()
    {
        Fixture f;
        makePeopleTable("PEOPLE.DBF", {"Adams", "Brown", "Cole"});
        TwwTable t(f.env);
        t.setTableName(QStringLiteral("PEOPLE.DBF"));
        t.setIndexName(QStringLiteral("NAME"));
        QVERIFY(t.open());
        t.next();
        QVERIFY(t.deleteRecord());
        // The next record becomes current; deleting the last one leaves the one before.
        QCOMPARE(t.fieldByName(QStringLiteral("NAME"))->asString(), QStringLiteral("Cole"));
        QVERIFY(t.deleteRecord());
        QCOMPARE(t.fieldByName(QStringLiteral("NAME"))->asString(), QStringLiteral("Adams"));
        QCOMPARE(names(t), QStringList{QStringLiteral("Adams")});
        // Deleting only marks a record. With the setting off and the data set refreshed, all three
        // names are listed again.
        f.env.setDeleted(false);
        QVERIFY(t.refresh());
        QCOMPARE(names(t).size(), 3);
    }

    void twoDataSetsSeeEachOthersChangesOnRefresh()
    {
        Fixture f;
        makePeopleTable("PEOPLE.DBF", {"Adams", "Brown"});
        // Both data sets use the same file through one environment, but each keeps its own current
        // record.
        TwwTable a(f.env), b(f.env);
        for (TwwTable *t : {&a, &b}) {
            t->setTableName(QStringLiteral("PEOPLE.DBF"));
            t->setIndexName(QStringLiteral("NAME"));
            QVERIFY(t->open());
        }
        QVERIFY(a.append());
        QVERIFY(a.fieldByName(QStringLiteral("NAME"))->setAsString(QStringLiteral("Avery")));
        QVERIFY(a.post());
        // Brown is last by name even with Avery added, so this is the record that gets Metro.
        b.last();
        QVERIFY(b.edit());
        QVERIFY(b.fieldByName(QStringLiteral("SERVICE"))->setAsString(QStringLiteral("Metro")));
        QVERIFY(b.post());
        QVERIFY(b.first());
        QVERIFY(b.deleteRecord()); // Adams

        // Created after the changes, so that it counts the signal of this refresh alone.
        QSignalSpy reread(&a, &TwwTable::recordsChanged);
        QVERIFY(a.refresh());
        QCOMPARE(reread.count(), 1);
        // a stood on Avery, which is still there.
        QCOMPARE(a.fieldByName(QStringLiteral("NAME"))->asString(), QStringLiteral("Avery"));
        QCOMPARE(names(a), (QStringList{QStringLiteral("Avery"), QStringLiteral("Brown")}));
        a.last();
        QCOMPARE(a.fieldByName(QStringLiteral("SERVICE"))->asString(), QStringLiteral("Metro"));
        // b made the other two changes itself; the refresh has to leave it with the same list as
        // a.
        QVERIFY(b.refresh());
        QCOMPARE(names(b), (QStringList{QStringLiteral("Avery"), QStringLiteral("Brown")}));
    }

    // Both data sets stand on Brown when b deletes it. Refreshing a cannot keep its place, so it
    // goes to the first record. In the test above, Avery still existed and a stayed on it.
    void refreshOfAVanishedRecordGoesToTheFirst()
    {
        Fixture f;
        makePeopleTable("PEOPLE.DBF", {"Adams", "Brown"});
        TwwTable a(f.env), b(f.env);
        for (TwwTable *t : {&a, &b}) {
            t->setTableName(QStringLiteral("PEOPLE.DBF"));
            t->setIndexName(QStringLiteral("NAME"));
            QVERIFY(t->open());
            t->last();
        }
        QVERIFY(b.deleteRecord());
        QVERIFY(a.refresh());
        QCOMPARE(a.fieldByName(QStringLiteral("NAME"))->asString(), QStringLiteral("Adams"));
    }

    // Closing is the opposite of moving: a changed record is dropped, not posted. Reopening reads
    // Adams from the file.
    void closeDiscardsTheRecordBeingEdited()
    {
        Fixture f;
        makePeopleTable("PEOPLE.DBF", {"Adams"});
        TwwTable t(f.env);
        t.setTableName(QStringLiteral("PEOPLE.DBF"));
        QVERIFY(t.open());
        QVERIFY(t.edit());
        QVERIFY(t.fieldByName(QStringLiteral("NAME"))->setAsString(QStringLiteral("Zed")));
        t.close();
        QVERIFY(!t.isActive());
        QVERIFY(t.open());
        QCOMPARE(t.fieldByName(QStringLiteral("NAME"))->asString(), QStringLiteral("Adams"));
    }
};

QTEST_MAIN(DataSetTest)
#include "tst_dataset.moc"
