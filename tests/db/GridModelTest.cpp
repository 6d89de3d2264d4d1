// The grid's rows: read around the current record in the data set's order, never the whole
// table, and kept in step with the data set's moves, edits and inserts.

#include "TableFixture.h"
#include "platform/db/ScriptedBoxService.h"
#include "platform/db/TApolloEnv.h"
#include "platform/db/TField.h"
#include "platform/db/TableWindowModel.h"
#include "platform/db/TwwDBGrid.h"
#include "platform/db/TwwDataSource.h"
#include "platform/db/TwwTable.h"
#include "platform/xbase/WorkAreas.h"

#include <QScrollBar>
#include <QTest>

using namespace db;

namespace
{

// Large enough that reading the whole table would show plainly in the recordsRead() limits checked
// below, and small enough to fit the six digits of nameOf.
constexpr int LargeCount = 20000;

// Zero-padded to a fixed width so that the character order of the NAME tag is also numeric order:
// nameOf(42) is "N000042" and sorts before nameOf(100), "N000100". This holds for numbers from 0
// to 999999.
QString nameOf(int i)
{
    return QStringLiteral("N%1").arg(i, 6, 10, QLatin1Char('0'));
}

} // namespace

// The tests share one directory, one set of work areas and the tables made in initTestCase, so a
// test that changes SMALL.DBF has to put it back before it ends.
class GridModelTest : public QObject
{
    Q_OBJECT

    tellwave::test::ScratchDirectory cwd_;
    // Declared after the directory and before the environment built on it, so destruction runs
    // environment, work areas, directory.
    xbase::WorkAreas areas_;
    TApolloEnv env_{areas_};

    // A data set on `file` ordered by NAME, with a model over it.
    struct View {
        // Table, source and model are declared in the order they depend on each other. They are
        // destroyed in reverse, so the model goes before the source it watches and the source
        // before its data set.
        TwwTable t;
        TwwDataSource source;
        TableWindowModel model;
        View(TApolloEnv &env, const char *file, bool editable = false) : t(env)
        {
            // The table is named and connected but left closed, so that a test can still choose
            // columns before it calls open().
            t.setTableName(QString::fromLatin1(file));
            t.setIndexName(QStringLiteral("NAME"));
            source.setDataSet(&t);
            model.setReadOnly(!editable);
            model.setDataSource(&source);
        }
    };

    static QString cell(const TableWindowModel &m, int row, int column = 0)
    {
        return m.data(m.index(row, column), Qt::DisplayRole).toString();
    }

private slots:
    // Qt Test runs this once before the test functions and runs none of them if it fails.
    void initTestCase()
    {
        QStringList names;
        names.reserve(LargeCount);
        // Written in descending order, so that tag order is the reverse of record order.
        for (int i = LargeCount - 1; i >= 0; --i)
            names.append(nameOf(i));
        // Record 1 holds N019999 and the last record N000000. A model that read in record order
        // would therefore show the wrong name in row 0.
        makePeopleTable("LARGE.DBF", names);
        // Record order is Cole, Adams, Brown; by the NAME tag, rows 0, 1 and 2 are Adams, Brown
        // and Cole.
        makePeopleTable("SMALL.DBF", {"Cole", "Adams", "Brown"});
    }

    void readsOnlyTheRowsAroundTheCurrentRecord()
    {
        View v(env_, "LARGE.DBF");
        TwwTable &t = v.t;
        TableWindowModel &model = v.model;
        model.setColumns({{QStringLiteral("NAME"), QStringLiteral("Name"), 0}});
        QVERIFY(t.open());

        // The expected counts are written in terms of the model's own chunk size, so they hold if
        // that constant changes, as long as it stays small beside LargeCount.
        const int window = TableWindowModel::ChunkRows;
        // The current record and a chunk after it.
        QCOMPARE(model.rowCount(), window + 1);
        QCOMPARE(model.currentRow(), 0);
        QCOMPARE(cell(model, 0), nameOf(0));
        QCOMPARE(cell(model, window - 1), nameOf(window - 1));
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Name"));
        QCOMPARE(model.headerData(0, Qt::Vertical, Qt::DisplayRole).toString(),
                 QStringLiteral("\u25B6"));

        // Jumping to the end reads the rows before it, not the table.
        const qint64 before = model.recordsRead();
        // recordsRead() is a running total, so the cost of this jump is the difference from the
        // value taken just before it.
        QVERIFY(t.last());
        QVERIFY(model.recordsRead() - before <= window);
        const int last = model.currentRow();
        QCOMPARE(cell(model, last), nameOf(LargeCount - 1));
        QCOMPARE(cell(model, last - 1), nameOf(LargeCount - 2));
        QVERIFY(!model.canFetchMore({}));
        QVERIFY(model.canFetchBefore());

        // The window now ends at the table's last record, so its first row is record LargeCount -
        // rows in tag order. Fetching a chunk before it puts new rows in front: the same record
        // stays current, but its row number grows by the size of the chunk, and row 0 becomes
        // LargeCount - rows - window.
        const int rows = model.rowCount();
        QCOMPARE(model.fetchBefore(), window);
        QCOMPARE(model.rowCount(), rows + window);
        QCOMPARE(model.currentRow(), last + window);
        QCOMPARE(cell(model, 0), nameOf(LargeCount - rows - window));

        QVERIFY(t.first());
        QCOMPARE(model.currentRow(), 0);
        QVERIFY(model.canFetchMore({}));
        // Taken from the model because the rows kept after first() are not fixed here; only the
        // growth by one chunk is.
        const int shown = model.rowCount();
        model.fetchMore({});
        QCOMPARE(model.rowCount(), shown + window);
        QCOMPARE(cell(model, shown + window - 1), nameOf(shown + window - 1));
        // The total for opening, both jumps and both fetches together, which catches a full read
        // hidden in a step not measured on its own.
        QVERIFY(model.recordsRead() < 8 * window);
    }

    // The same limit through a real widget, which asks the model for rows by itself while it is
    // laid out, painted and scrolled.
    void aShownGridReadsNoMoreThanItsWindow()
    {
        TwwTable t(env_);
        t.setTableName(QStringLiteral("LARGE.DBF"));
        t.setIndexName(QStringLiteral("NAME"));
        TwwDataSource source;
        source.setDataSet(&t);
        ScriptedBoxService boxes;
        TwwDBGrid grid(boxes);
        grid.resize(400, 300);
        grid.setDataSource(&source);
        QVERIFY(t.open());
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QVERIFY(t.last());
        // Lets pending events run, so that the view has settled before its current index is
        // compared with the model's row.
        QTest::qWait(20);
        QCOMPARE(grid.currentIndex().row(), grid.windowModel().currentRow());
        QCOMPARE(grid.model()->data(grid.currentIndex()).toString(), nameOf(LargeCount - 1));
        // Scrolling to the top of the window reads one chunk more, not the table.
        grid.verticalScrollBar()->setValue(0);
        QVERIFY(grid.windowModel().recordsRead() < 6 * TableWindowModel::ChunkRows);
        QVERIFY(grid.model()->rowCount() > TableWindowModel::ChunkRows);
    }

    void choosingARowMovesTheDataSet()
    {
        View v(env_, "SMALL.DBF");
        TwwTable &t = v.t;
        TableWindowModel &model = v.model;
        QVERIFY(t.open());
        // No columns were set, so the model shows the three fields of the table, and the width of
        // the first is the NAME field's length of 20.
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.columnWidth(0), 20);
        // Row 2 is the third name in tag order, Cole, although Cole is the first record in the
        // file.
        QVERIFY(model.makeCurrent(2));
        QCOMPARE(t.fieldByName(QStringLiteral("NAME"))->asString(), QStringLiteral("Cole"));
        // The view is read-only by default: the cell lacks the editable flag, and a direct setData
        // is refused as well.
        QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(!model.setData(model.index(0, 0), QStringLiteral("x"), Qt::EditRole));
    }

    void editsInPlaceAndShowsTheRecordBeingInserted()
    {
        View v(env_, "SMALL.DBF", true);
        TwwTable &t = v.t;
        TableWindowModel &model = v.model;
        model.setColumns(
            {{QStringLiteral("NAME"), QString(), 0}, {QStringLiteral("SERVICE"), QString(), 0}});
        QVERIFY(t.open());

        // Row 0 is current at this point. Writing to row 1 first moves the data set to Brown and
        // then puts it in the Edit state, so the value goes to the record of that row.
        QVERIFY(model.setData(model.index(1, 1), QStringLiteral("Metro"), Qt::EditRole));
        QCOMPARE(t.state(), DataSetState::Edit);
        QCOMPARE(t.fieldByName(QStringLiteral("NAME"))->asString(), QStringLiteral("Brown"));
        QCOMPARE(cell(model, 1, 1), QStringLiteral("Metro"));
        QCOMPARE(model.headerData(1, Qt::Vertical, Qt::DisplayRole).toString(),
                 QStringLiteral("I"));
        // Leaving the row posts it.
        QVERIFY(model.makeCurrent(0));
        QCOMPARE(t.state(), DataSetState::Browse);
        QCOMPARE(cell(model, 1, 1), QStringLiteral("Metro"));

        // The record being inserted has a row before it exists in the file, giving 3 + 1 = 4 rows.
        // Posting turns that row into a real record, so the count is still 4 afterwards.
        QVERIFY(t.insert());
        QCOMPARE(model.rowCount(), 4);
        const int row = model.currentRow();
        QCOMPARE(model.headerData(row, Qt::Vertical, Qt::DisplayRole).toString(),
                 QStringLiteral("*"));
        QVERIFY(model.setData(model.index(row, 0), QStringLiteral("Baker"), Qt::EditRole));
        QCOMPARE(cell(model, row, 0), QStringLiteral("Baker"));
        QVERIFY(t.post());
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(cell(model, model.currentRow(), 0), QStringLiteral("Baker"));
        // Once posted, the record stands at its place in tag order, between Adams and Brown.
        QCOMPARE(cell(model, 1, 0), QStringLiteral("Baker"));
        // Clean up for the other tests of this file.
        QVERIFY(t.deleteRecord());
        t.first();
        t.next();
        QVERIFY(t.edit());
        QVERIFY(t.fieldByName(QStringLiteral("SERVICE"))->setAsString(QString()));
        QVERIFY(t.post());
    }

    void anEmptyEditableTableOffersARowToTypeIn()
    {
        makePeopleTable("EMPTY.DBF", {});
        View v(env_, "EMPTY.DBF", true);
        TwwTable &t = v.t;
        TableWindowModel &model = v.model;
        QVERIFY(t.open());
        // The table has no records; the single row stands for one that could be typed.
        QCOMPARE(model.rowCount(), 1);
        // Typing in that row starts an insert rather than an edit, since there is no record to
        // edit. After the post it is an ordinary row, and record numbers count from 1.
        QVERIFY(model.setData(model.index(0, 0), QStringLiteral("First"), Qt::EditRole));
        QCOMPARE(t.state(), DataSetState::Insert);
        QVERIFY(t.post());
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(cell(model, 0), QStringLiteral("First"));
        QCOMPARE(model.recNoAt(0), 1u);
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it; without
// that the Q_OBJECT members would have no definitions.
QTEST_MAIN(GridModelTest)
#include "GridModelTest.moc"
