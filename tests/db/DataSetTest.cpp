// The data set's states, events, refusals and views, on real tables.

#include "TableFixture.h"
#include "platform/db/TApolloEnv.h"
#include "platform/db/TField.h"
#include "platform/db/TwwTable.h"
#include "platform/xbase/WorkAreas.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace db;

class DataSetTest : public QObject
{
    Q_OBJECT

    struct Fixture {
        // Members are built from top to bottom and destroyed in reverse. The environment is built
        // from areas, so areas must come before it, and cwd outlives both.
        tellwave::test::ScratchDirectory cwd;
        xbase::WorkAreas areas;
        TApolloEnv env{areas};
        QStringList errors;
        Fixture()
        {
            // The handler captures this, so a Fixture must stay where it was built: a copy or a
            // moved one would still append to the first object's list.
            env.setErrorHandler([this](const QString &m) { errors.append(m); });
            env.setDeleted(true); // as the program runs
        }
    };

    // Sets the table and tag before opening, and returns the result rather than checking it,
    // because QVERIFY can only leave a function that returns nothing. It also serves to reopen a
    // data set that was closed.
    static bool openPeople(TwwTable &t, const QString &tag = QStringLiteral("NAME"))
    {
        t.setTableName(QStringLiteral("PEOPLE.DBF"));
        t.setIndexName(tag);
        return t.open();
    }

    // Walks the data set in its current order and leaves it at the end, so a test that cares about
    // the current record must check it before calling this. The walk begins with first(), which
    // posts a changed record or is refused if that post is, so pending edits are posted or
    // cancelled beforehand.
    static QStringList names(TwwTable &t)
    {
        QStringList out;
        t.first();
        // The loop relies on eof() staying false when next() lands on the last record and turning
        // true only on the next() after it. Otherwise the last name would be missing.
        while (!t.eof()) {
            out.append(t.fieldByName(QStringLiteral("name"))->asString());
            t.next();
        }
        return out;
    }

    // Records which events run, in order.
    static QStringList *transcript(TwwTable &t)
    {
        // The caller owns the list. The connections last as long as t and hold the bare pointer,
        // so no event may run on t once the list is gone; the tests declare their unique_ptr after
        // the data set and use both to the end.
        auto *log = new QStringList;
        QObject::connect(&t, &TwwTable::beforeInsert, &t,
                         [log] { log->append(QStringLiteral("beforeInsert")); });
        QObject::connect(&t, &TwwTable::beforeEdit, &t,
                         [log] { log->append(QStringLiteral("beforeEdit")); });
        QObject::connect(&t, &TwwTable::beforePost, &t,
                         [log] { log->append(QStringLiteral("beforePost")); });
        QObject::connect(&t, &TwwTable::afterPost, &t,
                         [log] { log->append(QStringLiteral("afterPost")); });
        QObject::connect(&t, &TwwTable::beforeDelete, &t,
                         [log] { log->append(QStringLiteral("beforeDelete")); });
        return log;
    }

private slots:
    void ordersByTagNameOrRecordOrder_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QStringList>("expected");
        const QStringList byName = {QStringLiteral("Adams"), QStringLiteral("Brown"),
                                    QStringLiteral("Cole")};
        const QStringList inFile = {QStringLiteral("Cole"), QStringLiteral("Adams"),
                                    QStringLiteral("Brown")};
        QTest::newRow("tag") << QStringLiteral("NAME") << byName;
        QTest::newRow("tag in lower case") << QStringLiteral("name") << byName;
        // The name is cut to by_service, its first ten characters. That tag sorts on the services
        // A, B, C, which belong to Brown, Cole and Adams.
        QTest::newRow("first ten characters count")
            << QStringLiteral("by_serviceXYZ")
            << QStringList{QStringLiteral("Brown"), QStringLiteral("Cole"),
                           QStringLiteral("Adams")};
        // An unknown tag is no error: the records come in file order, just as with no tag, and the
        // test also checks that nothing was reported.
        QTest::newRow("no such tag") << QStringLiteral("NOPE") << inFile;
        QTest::newRow("no tag") << QString() << inFile;
    }

    void ordersByTagNameOrRecordOrder()
    {
        QFETCH(QString, tag);
        QFETCH(QStringList, expected);
        Fixture f;
        // The second list gives the services, matched to the names by position: Cole has B, Adams
        // has C, Brown has A. File, name and service order all differ, so a wrong order cannot
        // pass by chance.
        makePeopleTable("PEOPLE.DBF", {"Cole", "Adams", "Brown"}, {"B", "C", "A"});
        TwwTable t(f.env);
        t.setTableName(QStringLiteral("PEOPLE.DBF"));
        t.setIndexName(tag);
        QVERIFY(t.open());
        QCOMPARE(t.alias(), QStringLiteral("PEOPLE"));
        QCOMPARE(names(t), expected);
        QVERIFY(f.errors.isEmpty());
    }

    void movesStopAtTheEnds()
    {
        Fixture f;
        makePeopleTable("PEOPLE.DBF", {"Adams", "Brown"});
        TwwTable t(f.env);
        t.setTableName(QStringLiteral("people")); // any case, no extension
        t.setIndexName(QStringLiteral("NAME"));
        QVERIFY(t.open());
        QVERIFY(t.bof());
        QVERIFY(!t.eof());
        t.next();
        // The first next() reaches Brown and the second runs past the end. That sets eof() but
        // keeps Brown as the current record, so its fields can still be read.
        t.next();
        QVERIFY(t.eof());
        QCOMPARE(t.fieldByName(QStringLiteral("NAME"))->asString(), QStringLiteral("Brown"));
        t.first();
        t.prior();
        QVERIFY(t.bof());
        QCOMPARE(t.fieldByName(QStringLiteral("NAME"))->asString(), QStringLiteral("Adams"));
        t.last();
        // last() sets eof() at once, although it stands on a real record. A loop testing eof()
        // after last() would therefore not run at all.
        QVERIFY(t.eof());
        QCOMPARE(t.fieldByName(QStringLiteral("Name"))->asString(), QStringLiteral("Brown"));
    }

    void eventsRunInOrder()
    {
        Fixture f;
        makePeopleTable("PEOPLE.DBF", {"Adams"});
        TwwTable t(f.env);
        QVERIFY(openPeople(t));
        // The log is connected before the handler below, and Qt calls handlers in the order of
        // connection, so beforePost is noted before the name is changed.
        std::unique_ptr<QStringList> log(transcript(t));
        // A before-post handler sees the record still being edited and may change it.
        connect(&t, &TwwTable::beforePost, &t, [&t] {
            // A failure here leaves only the lambda. The test is marked as failed, but the post
            // that raised the event carries on.
            QVERIFY(t.isEditing());
            TField *name = t.fieldByName(QStringLiteral("NAME"));
            name->setAsString(name->asString().toUpper());
        });

        QVERIFY(t.insert());
        QCOMPARE(t.state(), DataSetState::Insert);
        QVERIFY(t.fieldByName(QStringLiteral("NAME"))->setAsString(QStringLiteral("baker")));
        QVERIFY(t.post());
        QCOMPARE(t.state(), DataSetState::Browse);
        QCOMPARE(t.fieldByName(QStringLiteral("NAME"))->asString(), QStringLiteral("BAKER"));
        QVERIFY(t.edit());
        QCOMPARE(t.state(), DataSetState::Edit);
        // Cancelling returns to browsing without a post, which is why no beforePost stands between
        // beforeEdit and beforeDelete in the expected list.
        t.cancel();
        // After its post the new record is still current, so this removes BAKER and leaves Adams.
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
        // The field can be fetched and set up before the table is opened, and the settings still
        // hold once it is open. The label then replaces the field's name in the error text.
        TField *name = t.fieldByName(QStringLiteral("NAME"));
        name->setRequired(true);
        name->setDisplayLabel(QStringLiteral("User Name"));
        QVERIFY(t.open());
        std::unique_ptr<QStringList> log(transcript(t));
        QVERIFY(t.insert());
        QVERIFY(t.fieldByName(QStringLiteral("SERVICE"))->setAsString(QStringLiteral("Skytel")));
        QVERIFY(!t.post());
        QCOMPARE(f.errors, QStringList{QStringLiteral("Field 'User Name' must have a value")});
        QCOMPARE(t.state(), DataSetState::Insert);
        QCOMPARE(t.fieldByName(QStringLiteral("SERVICE"))->asString(), QStringLiteral("Skytel"));
        // beforePost is logged even though the post is refused; afterPost would mean the record
        // had been written.
        QCOMPARE(*log, (QStringList{QStringLiteral("beforeInsert"), QStringLiteral("beforePost")}));
        // A move is refused too, since it would have to post; nothing reached the file.
        QVERIFY(!t.first());
        QCOMPARE(t.state(), DataSetState::Insert);
        // The cancel has to come before names(), whose first() would otherwise be refused again
        // for the missing name.
        t.cancel();
        QCOMPARE(names(t), QStringList{QStringLiteral("Adams")});
    }

    void movingWhileEditingPostsOnlyAChangedRecord()
    {
        Fixture f;
        makePeopleTable("PEOPLE.DBF", {"Adams", "Brown"});
        TwwTable t(f.env);
        QVERIFY(openPeople(t));
        std::unique_ptr<QStringList> log(transcript(t));
        QVERIFY(t.edit());
        t.next();
        QCOMPARE(t.state(), DataSetState::Browse);
        // Checked before the second edit, which does post and would put beforePost into the same
        // log.
        QVERIFY(!log->contains(QStringLiteral("beforePost")));
        QVERIFY(t.edit());
        QVERIFY(t.fieldByName(QStringLiteral("SERVICE"))->setAsString(QStringLiteral("Metro")));
        // This move posts the changed Brown record before going to Adams. The later last() returns
        // to Brown to read the value back.
        t.first();
        QVERIFY(log->contains(QStringLiteral("afterPost")));
        t.last();
        QCOMPARE(t.fieldByName(QStringLiteral("SERVICE"))->asString(), QStringLiteral("Metro"));
    }

    void editOnAnEmptyTableStartsANewRecord()
    {
        Fixture f;
        makePeopleTable("PEOPLE.DBF", {});
        TwwTable t(f.env);
        t.setTableName(QStringLiteral("PEOPLE.DBF"));
        QVERIFY(t.open());
        QVERIFY(t.isEmpty());
        std::unique_ptr<QStringList> log(transcript(t));
        // With no record to change, edit() turns into an insert: the state is Insert and
        // beforeInsert runs in place of beforeEdit.
        QVERIFY(t.edit());
        QCOMPARE(t.state(), DataSetState::Insert);
        QCOMPARE(*log, QStringList{QStringLiteral("beforeInsert")});
        // No field is marked as required here, so even an untouched record can be posted.
        QVERIFY(t.post());
        QVERIFY(!t.isEmpty());
    }

    void refusesOperationsOnEmptyAndClosedDataSets()
    {
        Fixture f;
        makePeopleTable("PEOPLE.DBF", {});
        TwwTable t(f.env);
        t.setTableName(QStringLiteral("PEOPLE.DBF"));
        // On a closed data set each of these six calls returns false and reports exactly one
        // error, hence the count below.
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
        // Unlike edit(), which starts a new record on an empty table, a delete has nothing to act
        // on and is refused with a different text.
        QVERIFY(!t.deleteRecord());
        QCOMPARE(f.errors,
                 QStringList{QStringLiteral("Cannot perform this operation on an empty dataset")});
        f.errors.clear();
        // The data set is open but only browsing. A field takes a value only after edit(),
        // insert() or append().
        QVERIFY(!t.fieldByName(QStringLiteral("NAME"))->setAsString(QStringLiteral("x")));
        QCOMPARE(f.errors, QStringList{QStringLiteral("Dataset not in edit or insert mode")});
        f.errors.clear();
        // An unknown name gives a null pointer as well as an error, so calls may be chained on
        // fieldByName() only for fields the table has.
        QCOMPARE(t.fieldByName(QStringLiteral("NOSUCH")), nullptr);
        QCOMPARE(f.errors, QStringList{QStringLiteral("Field 'NOSUCH' not found")});
    }

    void unreadableTableIsReportedNotOpened_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("garbage") << QByteArray("this is not a table at all, not even close to one");
        // The length is passed because the bytes include zeros. Without it the text would end at
        // the first zero and the file would have five bytes instead of eight.
        QTest::newRow("header only half there")
            << QByteArray("\x03\x7e\x0c\x1f\x05\x00\x00\x00", 8);
    }

    void unreadableTableIsReportedNotOpened()
    {
        QFETCH(QByteArray, content);
        Fixture f;
        // The file object lives only in this block, so the content is flushed and the file closed
        // before the data set tries to open it.
        if (!content.isEmpty()) {
            QFile file(QStringLiteral("BAD.DBF"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        TwwTable t(f.env);
        t.setTableName(QStringLiteral("BAD.DBF"));
        QVERIFY(!t.open());
        QVERIFY(!t.isActive());
        // Counted before the call to first() below, which is refused because the data set is still
        // closed. The failed open must also leave no work area current.
        QCOMPARE(f.errors.size(), 1);
        QVERIFY(!f.errors.first().isEmpty());
        QCOMPARE(f.areas.current(), 0);
        QVERIFY(!t.first());
    }

    void refusalsKeepTheEnginesStatus()
    {
        Fixture f;
        makePeopleTable("PEOPLE.DBF", {"Adams"});
        TwwTable t(f.env);
        t.setTableName(QStringLiteral("PEOPLE.DBF"));
        {
            // Another program has the table to itself: worth trying again, and handed back
            // without a box.
            auto exclusive = xbase::Table::open("PEOPLE.DBF", xbase::ShareMode::Exclusive);
            QVERIFY(exclusive.isOk());
            // tryOpen() hands its failure back as a status and keeps it in lastError(), but does
            // not call the error handler.
            const xbase::Status refused = t.tryOpen();
            QVERIFY(!refused.isOk());
            QCOMPARE(refused.kind(), xbase::StatusKind::InUse);
            QCOMPARE(t.lastError().kind(), xbase::StatusKind::InUse);
            QVERIFY(f.errors.isEmpty());
        }
        QVERIFY(t.tryOpen().isOk());
        QCOMPARE(f.areas.current(), 0); // the data set's area is not left current
        QVERIFY(t.edit());
        // A refused field value, by contrast, does go to the handler, and lastError() now tells of
        // this refusal instead of the earlier one.
        QVERIFY(!t.fieldByName(QStringLiteral("NAME"))->setAsString(QString(30, u'x')));
        QCOMPARE(f.errors.size(), 1);
        QCOMPARE(t.lastError().kind(), xbase::StatusKind::Refused);
    }

    // Opening a table whose memo cannot be read still succeeds, with one error reported. The
    // danger is a later post writing the empty value shown in place of the memo over the real
    // text.
    void unreadableMemoIsReportedAndKeptThroughAPost()
    {
        Fixture f;
        makePeopleTable("PEOPLE.DBF", {"Adams"});
        {
            // The first data set ends with this block, so it no longer uses the memo file when the
            // header is altered.
            TwwTable t(f.env);
            QVERIFY(openPeople(t));
            QVERIFY(t.edit());
            QVERIFY(t.fieldByName(QStringLiteral("NOTE"))->setAsString(QStringLiteral("keep me")));
            QVERIFY(t.post());
        }
        // The memo file's header says no block is in use, so the record's memo cannot be read.
        QFile memo(QStringLiteral("PEOPLE.FPT"));
        QVERIFY(memo.open(QIODevice::ReadWrite));
        const QByteArray header = memo.read(8);
        // The block size is stored high byte first, so bytes 0 and 64 give 64. The casts keep a
        // byte above 127 from turning negative where char is signed.
        const int blockSize = (uchar(header[6]) << 8) | uchar(header[7]);
        const quint32 headerBlocks = 512 / blockSize;
        QVERIFY(memo.seek(0));
        // The first four bytes hold the next free block, also high byte first. With blocks of 64
        // bytes the 512-byte header fills 8 blocks, so writing 8 claims that no block after the
        // header has been used.
        const char damaged[4] = {0, 0, 0, char(headerBlocks)};
        QCOMPARE(memo.write(damaged, 4), qint64(4));
        memo.close();

        TwwTable t(f.env);
        QVERIFY(openPeople(t));
        QCOMPARE(f.errors.size(), 1);
        QVERIFY2(f.errors.first().contains(QStringLiteral("damaged memo file")),
                 qPrintable(f.errors.first()));
        QCOMPARE(t.lastError().kind(), xbase::StatusKind::Damaged);
        QVERIFY(t.edit());
        // Only NAME is changed, so the post has to leave the unread NOTE alone.
        QVERIFY(t.fieldByName(QStringLiteral("NAME"))->setAsString(QStringLiteral("Baker")));
        QVERIFY(t.post());
        t.close();

        // Mended, the file still holds the text: the post did not write the empty one over it.
        QVERIFY(memo.open(QIODevice::ReadWrite));
        // Opening for reading and writing does not truncate and starts at byte 0, so this puts
        // back just the four bytes that were overwritten. The memo's own blocks were never
        // touched.
        QCOMPARE(memo.write(header.left(4)), qint64(4));
        memo.close();
        QVERIFY(openPeople(t));
        QCOMPARE(t.fieldByName(QStringLiteral("NAME"))->asString(), QStringLiteral("Baker"));
        QCOMPARE(t.fieldByName(QStringLiteral("NOTE"))->asString(), QStringLiteral("keep me"));
    }

    void fieldValuesAreCheckedAgainstTheLayout()
    {
        Fixture f;
        // Each entry gives name, type, width and decimals. CHARS holds whole numbers of up to
        // three digits, and RATE is five wide with one decimal.
        const std::vector<xbase::FieldSpec> layout = {
            {"NAME", 'C', 20, 0}, {"CHARS", 'N', 3, 0}, {"RATE", 'N', 5, 1}, {"NOTE", 'M', 10, 0}};
        QVERIFY(xbase::Table::create("FIELDS.DBF", layout).isOk());
        TwwTable t(f.env);
        t.setTableName(QStringLiteral("FIELDS.DBF"));
        QVERIFY(t.open());
        QVERIFY(t.append());
        TField *name = t.fieldByName(QStringLiteral("NAME"));
        TField *chars = t.fieldByName(QStringLiteral("chars"));
        TField *rate = t.fieldByName(QStringLiteral("Rate"));
        TField *note = t.fieldByName(QStringLiteral("NOTE"));
        QCOMPARE(name->size(), 20);
        QCOMPARE(note->kind(), FieldKind::Memo);

        // Refused values leave the field as it was and say why.
        QVERIFY(name->setAsString(QStringLiteral("Adams")));
        // The four refusals have different grounds: 29 characters for a width of 20, text that is
        // no number, a fraction where there are no decimals, and four digits for a width of three.
        QVERIFY(!name->setAsString(QStringLiteral("A name far longer than twenty")));
        QVERIFY(!chars->setAsString(QStringLiteral("abc")));
        QVERIFY(!chars->setAsString(QStringLiteral("1.5")));
        QVERIFY(!chars->setAsString(QStringLiteral("1000")));
        QCOMPARE(f.errors.size(), 4);
        QCOMPARE(f.errors[1], QStringLiteral("'abc' is not a valid integer value"));
        QCOMPARE(name->asString(), QStringLiteral("Adams"));
        QVERIFY(chars->isNull());
        // The check of single characters follows the layout too: a decimal point is turned down
        // for CHARS, which has no decimals, and accepted for RATE.
        QVERIFY(chars->isValidChar(u'7') && !chars->isValidChar(u'x') && !chars->isValidChar(u'.'));
        QVERIFY(rate->isValidChar(u'.'));

        QVERIFY(chars->setAsInteger(80));
        QVERIFY(rate->setAsString(QStringLiteral("2.26")));
        const QString longNote(700, u'x');
        QVERIFY(note->setAsString(longNote));
        QVERIFY(t.post());
        QCOMPARE(chars->asInteger(), 80);
        // 2.26 is not refused for its second decimal but rounded to the one the field keeps,
        // giving 2.3.
        QCOMPARE(rate->asString(), QStringLiteral("2.3"));
        QCOMPARE(note->asString(), longNote);
        t.close();
        // Reopening makes sure the values come from the file and not from what the data set still
        // held. The fields are looked up again by name.
        QVERIFY(t.open());
        QCOMPARE(t.fieldByName(QStringLiteral("NOTE"))->asString(), longNote);
        QCOMPARE(t.fieldByName(QStringLiteral("NAME"))->asString(), QStringLiteral("Adams"));
    }

    void deletedRecordsHiddenWhileTheSettingIsOn()
    {
        Fixture f;
        makePeopleTable("PEOPLE.DBF", {"Adams", "Brown", "Cole"});
        TwwTable t(f.env);
        QVERIFY(openPeople(t));
        t.next();
        QVERIFY(t.deleteRecord());
        // The next record becomes current; deleting the last one leaves the one before.
        QCOMPARE(t.fieldByName(QStringLiteral("NAME"))->asString(), QStringLiteral("Cole"));
        QVERIFY(t.deleteRecord());
        QCOMPARE(t.fieldByName(QStringLiteral("NAME"))->asString(), QStringLiteral("Adams"));
        QCOMPARE(names(t), QStringList{QStringLiteral("Adams")});
        // The number is the record's place in the file, not in the view. Both failed calls leave
        // the data set on Adams.
        QVERIFY(!t.gotoRecord(2)); // Brown, deleted
        QVERIFY(!t.gotoRecord(99));
        QCOMPARE(t.fieldByName(QStringLiteral("NAME"))->asString(), QStringLiteral("Adams"));
        QVERIFY(t.gotoRecord(1));
        // Deleting only marks a record, so once the setting is off and the data set has been
        // refreshed, all three names are listed again.
        f.env.setDeleted(false);
        QVERIFY(t.refresh());
        QCOMPARE(names(t).size(), 3);
    }

    void twoDataSetsSeeEachOthersChangesOnRefresh()
    {
        Fixture f;
        makePeopleTable("PEOPLE.DBF", {"Adams", "Brown"});
        TwwTable a(f.env), b(f.env);
        for (TwwTable *t : {&a, &b}) {
            QVERIFY(openPeople(*t));
        }
        QVERIFY(a.append());
        QVERIFY(a.fieldByName(QStringLiteral("NAME"))->setAsString(QStringLiteral("Avery")));
        QVERIFY(a.post());
        // Brown is last and Adams first by name whether or not b has already picked up Avery, so
        // b's steps do not depend on that.
        b.last();
        QVERIFY(b.edit());
        QVERIFY(b.fieldByName(QStringLiteral("SERVICE"))->setAsString(QStringLiteral("Metro")));
        QVERIFY(b.post());
        QVERIFY(b.first());
        QVERIFY(b.deleteRecord()); // Adams

        // The spy is set up after the edits, so it counts only what refresh() emits: one signal
        // for the whole reread.
        QSignalSpy reread(&a, &TwwTable::recordsChanged);
        QVERIFY(a.refresh());
        QCOMPARE(reread.count(), 1);
        // a stood on Avery, which is still there.
        QCOMPARE(a.fieldByName(QStringLiteral("NAME"))->asString(), QStringLiteral("Avery"));
        QCOMPARE(names(a), (QStringList{QStringLiteral("Avery"), QStringLiteral("Brown")}));
        a.last();
        QCOMPARE(a.fieldByName(QStringLiteral("SERVICE"))->asString(), QStringLiteral("Metro"));
        QVERIFY(b.refresh());
        QCOMPARE(names(b), (QStringList{QStringLiteral("Avery"), QStringLiteral("Brown")}));
    }

    void refreshOfAVanishedRecordGoesToTheFirst()
    {
        Fixture f;
        makePeopleTable("PEOPLE.DBF", {"Adams", "Brown"});
        TwwTable a(f.env), b(f.env);
        for (TwwTable *t : {&a, &b}) {
            QVERIFY(openPeople(*t));
            // Both data sets stand on Brown, each with its own position. When b deletes it, a
            // still points at a record that its refresh will no longer find.
            t->last();
        }
        QVERIFY(b.deleteRecord());
        QVERIFY(a.refresh());
        QCOMPARE(a.fieldByName(QStringLiteral("NAME"))->asString(), QStringLiteral("Adams"));
    }

    // Closing differs from moving: a move posts a changed record, while close() drops the change,
    // so Zed never reaches the file.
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

// Supplies main() and runs the class. The include below it is needed because a Q_OBJECT class
// declared in a source file has its generated code compiled in here.
QTEST_MAIN(DataSetTest)
#include "DataSetTest.moc"
