// The data-aware controls on real tables under the offscreen platform: lookup box, edit, memo,
// navigator bar and grid, and the box service seam.

#include "PeopleFixture.h"
#include "platform/db/TDBEdit.h"
#include "platform/db/TDBMemo.h"
#include "platform/db/TDBNavigator.h"
#include "platform/db/TwwDBGrid.h"
#include "platform/db/TwwDBLookupCombo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace db;

namespace
{

// Puts data-aware controls into a shown window over real tables and checks that keys, choices and
// buttons reach the current record, and that record moves reach the controls. Fixture adds the
// window to the table, data source and box service it inherits. A test creates the Fixture with
// its names, adds and binds controls, opens the table, shows the window and then sends input. The
// outcome is read from both sides, the control's text and the record. The window is a member of
// the derived struct, so it and its controls are destroyed before the inherited members.
struct Fixture : PeopleFixture {
    QWidget window;

    explicit Fixture(const QStringList &names, const QStringList &services = {})
        : PeopleFixture(names, services)
    {
        // A layout constructed with a parent installs itself there and is owned by it. add()
        // relies on this when it calls window.layout().
        new QVBoxLayout(&window);
    }
    template <typename W> W *add(W *widget)
    {
        // Adding to the layout makes the window the widget's parent, so the window deletes it and
        // callers must not.
        window.layout()->addWidget(widget);
        return widget;
    }
    void show()
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Keyboard focus goes to widgets of the active window, so the setFocus() calls in the
        // tests depend on this step.
        QApplication::setActiveWindow(&window);
    }
};

// A lookup box listing the people's names.
TwwDBLookupCombo *addNameLookup(Fixture &f, bool listOnly)
{
    auto *box = f.add(new TwwDBLookupCombo);
    box->setLookupTable(&f.people);
    box->setLookupField(QStringLiteral("NAME"));
    box->setListOnly(listOnly);
    return box;
}

} // namespace

// Each test creates its own Fixture, so no window or control outlives its test. The clipboard is
// shared by the whole application, which is why the test that pastes sets it for every row.
class ControlsTest : public QObject
{
    Q_OBJECT

private slots:
    void lookupBoxPositionsItsDataSetAsTheOperatorTypes()
    {
        Fixture f({"Cole", "Adams", "Brown", "Baker"});
        auto *box = addNameLookup(f, true);
        QVERIFY(f.people.open());
        f.show();
        box->setFocus();
        QCOMPARE(box->count(), 4);
        // The names were given with Cole first, so Adams at index 0 shows that the list is sorted.
        QCOMPARE(box->itemText(0), QStringLiteral("Adams"));

        QSignalSpy changes(box, &TwwDBLookupCombo::change);
        QStringList currentAtChange; // what a change handler finds current
        // Reads the current record at the moment of the signal. A box that reported the change
        // before moving the record would log the previous name.
        connect(box, &TwwDBLookupCombo::change, box, [&] { currentAtChange.append(f.name()); });
        QTest::keyClick(box->lineEdit(), Qt::Key_B);
        QVERIFY(box->isListShown());
        QCOMPARE(box->text(), QStringLiteral("Baker"));
        QCOMPARE(f.name(), QStringLiteral("Baker"));
        // After B the box holds "Baker" with "aker" selected, so R replaces the selection and
        // gives "Br", which completes to "Brown".
        QTest::keyClick(box->lineEdit(), Qt::Key_R);
        QCOMPARE(box->text(), QStringLiteral("Brown"));
        QCOMPARE(f.name(), QStringLiteral("Brown"));
        // A character that starts no listed name is refused.
        QTest::keyClick(box->lineEdit(), Qt::Key_X);
        QCOMPARE(box->text(), QStringLiteral("Brown"));
        QCOMPARE(f.name(), QStringLiteral("Brown"));
        QCOMPARE(currentAtChange, (QStringList{QStringLiteral("Baker"), QStringLiteral("Brown")}));
        // Three keys were typed but two changes counted: the refused X must not emit the signal.
        QCOMPARE(changes.count(), 2);

        // Choosing from the list positions too; emptying the box by code is a change as well.
        QSignalSpy closed(box, &TwwDBLookupCombo::closeUp);
        currentAtChange.clear();
        box->completer()->popup()->hide();
        // Hiding the list that typing had opened may itself count as a close, so the spy is
        // emptied to count just the choice below.
        closed.clear();
        box->showPopup();
        QAbstractItemView *list = box->completer()->popup();
        QVERIFY(list->isVisible());
        list->setCurrentIndex(list->model()->index(3, 0)); // Cole
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(box->text(), QStringLiteral("Cole"));
        QCOMPARE(f.name(), QStringLiteral("Cole"));
        QCOMPARE(currentAtChange, QStringList{QStringLiteral("Cole")});
        QCOMPARE(closed.count(), 1);
        changes.clear();
        // Clearing the text by code emits the change but leaves the record alone, so Cole stays
        // current.
        box->setText(QString());
        QCOMPARE(changes.count(), 1);
        QCOMPARE(f.name(), QStringLiteral("Cole"));
    }

    // "current" is the name of the record after the keys. It can differ from the text, since an
    // emptied box leaves the record where it was.
    void listOnlyBoxAlwaysShowsAListedName_data()
    {
        // Keys after typing "bro" (Brown, with "wn" selected); the box afterwards shows `text` with
        // its first `typed` characters unselected, or is empty.
        QTest::addColumn<QList<QKeyCombination>>("keys");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("typed");
        QTest::addColumn<QString>("current");
        const QList<QKeyCombination> backspace{Qt::Key_Backspace};
        // The unselected part shrinks from "Bro" to "Br" and the selection grows to "own". The
        // full name stays in the box.
        QTest::newRow("backspace shortens the typing, not the name")
            << backspace << QString() << "Brown" << 2 << "Brown";
        // Typing a lone "b" would complete to Baker, the first match. Going back to one letter
        // must not jump there, so Brown stays.
        QTest::newRow("backspace to one letter keeps the current name")
            << QList<QKeyCombination>{Qt::Key_Backspace, Qt::Key_Backspace} << QString() << "Brown"
            << 1 << "Brown";
        QTest::newRow("backspace past the first letter empties the box")
            << QList<QKeyCombination>(3, Qt::Key_Backspace) << QString() << "" << 0 << "Brown";
        // Delete removes the selected "wn", but "Bro" still completes to Brown, so the box looks
        // as before with three typed characters.
        QTest::newRow("delete drops the untyped rest, which completes again")
            << QList<QKeyCombination>{Qt::Key_Delete} << QString() << "Brown" << 3 << "Brown";
        // Two backspaces leave "B" typed; the pasted "ak" replaces the selection and makes "Bak",
        // which completes to Baker with three characters typed.
        QTest::newRow("paste of a listed start")
            << QList<QKeyCombination>{Qt::Key_Backspace, Qt::Key_Backspace, Qt::CTRL | Qt::Key_V}
            << "ak"
            << "Baker" << 3 << "Baker";
        // "Bro" followed by "zz" starts no listed name, so the whole paste is dropped, just as a
        // refused key would be.
        QTest::newRow("paste of no listed start is refused")
            << QList<QKeyCombination>{Qt::CTRL | Qt::Key_V} << "zz"
            << "Brown" << 3 << "Brown";
        QTest::newRow("undo keeps the listed name")
            << QList<QKeyCombination>{Qt::CTRL | Qt::Key_Z} << QString() << "Brown" << 3 << "Brown";
    }

    void listOnlyBoxAlwaysShowsAListedName()
    {
        QFETCH(QList<QKeyCombination>, keys);
        QFETCH(QString, clipboard);
        Fixture f({"Cole", "Adams", "Brown", "Baker"});
        auto *box = addNameLookup(f, true);
        QVERIFY(f.people.open());
        f.show();
        box->setFocus();
        // Set for rows without a paste too, so that text from an earlier row cannot linger.
        QApplication::clipboard()->setText(clipboard);
        QTest::keyClicks(box->lineEdit(), QStringLiteral("bro"));
        QCOMPARE(box->text(), QStringLiteral("Brown"));
        // The target is worked out anew for each key, because a key may open or close the list.
        for (const QKeyCombination key : keys) {
            // While the list is open the platform hands the keys to it.
            QWidget *target = box->isListShown() ? box->completer()->popup()
                                                 : static_cast<QWidget *>(box->lineEdit());
            QTest::keyClick(target, key.key(), key.keyboardModifiers());
        }
        QTEST(box->text(), "text");
        QFETCH(int, typed);
        // An empty box has no selection, and selectionStart() then returns -1, which would not
        // match the 0 in the row.
        if (!box->text().isEmpty()) {
            QCOMPARE(box->lineEdit()->selectionStart(), typed);
            QCOMPARE(box->lineEdit()->selectedText(), box->text().mid(typed));
        }
        QTEST(f.name(), "current");
    }

    // Keys may arrive at the combo box, at its open list or as input method text. The three routes
    // must share one set of rules: the key handler runs, unlisted starts are refused and the
    // record follows.
    void keysTypedIntoTheOpenListFollowTheBoxsRules()
    {
        Fixture f({"Cole", "Adams", "Brown", "Baker"});
        auto *box = addNameLookup(f, true);
        box->setKeyPressHandler([](QChar &c) { c = c.toUpper(); });
        QVERIFY(f.people.open());
        f.show();
        box->setFocus();
        // The combo box itself holds the focus and gets the keys while the list is closed.
        QTest::keyClick(box, Qt::Key_B);
        QVERIFY(box->isListShown());
        QCOMPARE(box->text(), QStringLiteral("Baker"));
        QWidget *list = box->completer()->popup();
        QTest::keyClick(list, Qt::Key_R);
        QCOMPARE(box->text(), QStringLiteral("Brown"));
        QCOMPARE(f.name(), QStringLiteral("Brown"));
        QTest::keyClick(list, Qt::Key_X); // starts no name
        QCOMPARE(box->text(), QStringLiteral("Brown"));
        // "B" and "R" were typed, so two backspaces use up the typing and empty the box.
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(list, Qt::Key_Backspace);
        QVERIFY(box->text().isEmpty());
        // The handler sees every character, also with the list open.
        QStringList seen;
        // Replaces the upper-casing handler. This one leaves the character as it is, so "c" is
        // recorded in lower case while the box shows the listed spelling "Cole".
        box->setKeyPressHandler([&seen](QChar &c) { seen.append(c); });
        box->showPopup();
        QTest::keyClick(box->completer()->popup(), Qt::Key_C);
        QCOMPARE(seen, QStringList{QStringLiteral("c")});
        QCOMPARE(box->text(), QStringLiteral("Cole"));

        // Text that an input method commits (as a real display may send a typed letter) is typed
        // the same way.
        box->completer()->popup()->hide();
        box->setText(QString());
        seen.clear();
        // A committed string arrives without any key press, so a box that filtered key events
        // alone would bypass the handler here.
        QInputMethodEvent committed;
        committed.setCommitString(QStringLiteral("a"));
        QApplication::sendEvent(box, &committed);
        QCOMPARE(seen, QStringList{QStringLiteral("a")});
        QCOMPARE(box->text(), QStringLiteral("Adams"));
        QCOMPARE(f.name(), QStringLiteral("Adams"));
    }

    // The expected count is the smaller of names and rows: 1 name with 4 rows shows 1, and 7 names
    // with 5 rows show 5.
    void dropDownShowsWholeRowsUnderItsTitle_data()
    {
        QTest::addColumn<int>("names");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("shown");
        QTest::newRow("one name, four rows") << 1 << 4 << 1;
        QTest::newRow("seven names, four rows") << 7 << 4 << 4;
        QTest::newRow("seven names, five rows") << 7 << 5 << 5;
        QTest::newRow("four names, four rows") << 4 << 4 << 4;
    }

    void dropDownShowsWholeRowsUnderItsTitle()
    {
        QFETCH(int, names);
        QFETCH(int, rows);
        QStringList people;
        // The names run from "Name A" upwards, so creation order equals sorted order and record n
        // stands in list row n - 1.
        for (int i = 0; i < names; ++i)
            people.append(QStringLiteral("Name %1").arg(QChar(u'A' + i)));
        Fixture f(people);
        auto *box = addNameLookup(f, true);
        box->setDropDownCount(rows);
        box->setListColumnChars(30);
        QVERIFY(f.people.open());
        box->refreshList();
        // Making the last name current forces a long list to scroll: with 7 names and 4 rows, row
        // 6 must be in view and no row may be cut.
        QVERIFY(f.people.gotoRecord(static_cast<std::uint32_t>(names))); // the last name
        f.show();
        box->showPopup();
        auto *list = qobject_cast<QTreeView *>(box->completer()->popup());
        QVERIFY(list != nullptr && list->isVisible());
        // Handles pending layout and scroll events first, since the row rectangles read below
        // depend on them.
        QCoreApplication::processEvents();

        // Count the rows that are wholly inside the list's viewport.
        const QRect viewport = list->viewport()->rect();
        // A row wholly inside the viewport counts, one that merely overlaps it fails the test, and
        // one scrolled out of sight is ignored.
        int whole = 0;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QRect rect = list->visualRect(list->model()->index(row, 0));
            if (rect.isValid() && viewport.contains(rect))
                ++whole;
            else if (rect.isValid() && rect.intersects(viewport))
                QFAIL(qPrintable(QStringLiteral("row %1 is cut").arg(row)));
        }
        QTEST(whole, "shown");
        QVERIFY(!list->header()->isHidden());
        QCOMPARE(list->currentIndex().row(), names - 1); // the current record
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        const int characters = 30 * list->fontMetrics().averageCharWidth();
        // The column must hold 30 average characters in the list's own font, with at most 12
        // pixels on top.
        QVERIFY(list->header()->sectionSize(0) >= characters);
        QVERIFY(list->header()->sectionSize(0) <= characters + 12);
    }

    // No row is picked by hand here. Return in the open list must keep the name that typing "br"
    // completed and not clear or replace it.
    void lookupBoxEnterInTheListTakesTheTypedName()
    {
        Fixture f({"Cole", "Adams", "Brown", "Baker"});
        auto *box = addNameLookup(f, true);
        QVERIFY(f.people.open());
        f.show();
        box->setFocus();
        QTest::keyClick(box->lineEdit(), Qt::Key_B);
        QTest::keyClick(box->lineEdit(), Qt::Key_R);
        QVERIFY(box->isListShown());
        QTest::keyClick(box->completer()->popup(), Qt::Key_Return);
        QCOMPARE(box->text(), QStringLiteral("Brown"));
        QCOMPARE(f.name(), QStringLiteral("Brown"));
    }

    void lookupListShowsOneColumnUnderTheFieldsTitle()
    {
        Fixture f({"Cole", "Adams"});
        // The label is set on the field before the box builds its list, and the header must show
        // it in place of the field name.
        f.people.fieldByName(QStringLiteral("NAME"))->setDisplayLabel(QStringLiteral("PEOPLE"));
        auto *box = addNameLookup(f, true);
        QVERIFY(f.people.open());
        box->refreshList();
        f.show();
        box->setFocus();
        QTest::keyClick(box->lineEdit(), Qt::Key_C);
        auto *list = qobject_cast<QTreeView *>(box->completer()->popup());
        QVERIFY(list != nullptr && list->isVisible());
        QVERIFY(!list->isHeaderHidden());
        // The table has further fields, such as SERVICE, yet the list shows the lookup field
        // alone.
        QCOMPARE(list->model()->columnCount(), 1);
        QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("PEOPLE"));
    }

    // The handler rereads the table in the middle of a keystroke. That must not lose the typed
    // letters, move to another record or set off further changes.
    void lookupBoxKeepsTheTypingWhenItsChangeHandlerRereadsTheTable()
    {
        // The main window refreshes the users table on every change of its user box.
        Fixture f({"Cole", "Adams", "Brown", "Baker"});
        auto *box = addNameLookup(f, true);
        QVERIFY(f.people.open());
        int changes = 0;
        // A second table object on the same file adds the row, so the first object learns of it
        // through its refresh.
        TwwTable other(f.env);
        other.setTableName(QStringLiteral("PEOPLE.DBF"));
        QVERIFY(other.open());
        connect(box, &TwwDBLookupCombo::change, box, [&] {
            ++changes;
            // Typing "b" gives Baker as change 1 and "r" gives Brown as change 2, when Bryce is
            // added and the table reread. The "y" then finds Bryce as change 3, so the new name
            // must already be in the list.
            if (changes == 2) { // a name added elsewhere meanwhile
                QVERIFY(other.append());
                QVERIFY(other.fieldByName(QStringLiteral("NAME"))
                            ->setAsString(QStringLiteral("Bryce")));
                QVERIFY(other.post());
            }
            QVERIFY(f.people.refresh());
        });
        f.show();
        box->setFocus();
        QTest::keyClicks(box->lineEdit(), QStringLiteral("bry"));
        QCOMPARE(box->text(), QStringLiteral("Bryce"));
        QCOMPARE(f.name(), QStringLiteral("Bryce"));
        QCOMPARE(box->count(), 5);
        QCOMPARE(changes, 3);
    }

    void lookupBoxKeyHandlerMayReplaceOrDropACharacter()
    {
        Fixture f({"Adams"});
        auto *box = addNameLookup(f, false);
        // A null character tells the box to drop the key. From "ad!z" the "!" vanishes and the
        // rest is upper-cased, giving "ADZ".
        box->setKeyPressHandler([](QChar &c) { c = c == u'!' ? QChar() : c.toUpper(); });
        QVERIFY(f.people.open());
        f.show();
        box->setFocus();
        QTest::keyClicks(box->lineEdit(), QStringLiteral("ad!z"));
        // No listed name starts with "ADZ". It is accepted because this box was created with
        // list-only off.
        QCOMPARE(box->text(), QStringLiteral("ADZ"));
        QCOMPARE(f.boxes.shown().size(), 0);
    }

    // The box lists names from one table and edits a field of another. The second list given to
    // the Fixture fills SERVICE, so Adams has Metro and Brown has Skytel.
    void lookupBoxEditsAFieldOfASecondDataSet()
    {
        Fixture f({"Adams", "Brown"}, {"Metro", "Skytel"});
        // Uses the layout of the people table again, so the service names are stored in its NAME
        // field, which is the lookup field below.
        makePeopleTable("SERVICES.DBF", {"Metro", "Skytel"});
        TwwTable services(f.env);
        services.setTableName(QStringLiteral("SERVICES.DBF"));
        services.setIndexName(QStringLiteral("NAME"));
        auto *box = f.add(new TwwDBLookupCombo);
        box->setLookupTable(&services);
        box->setLookupField(QStringLiteral("NAME"));
        box->setDataSource(&f.source);
        box->setDataField(QStringLiteral("SERVICE"));
        QVERIFY(services.open());
        QVERIFY(f.people.open());
        f.show();
        QCOMPARE(box->text(), QStringLiteral("Metro"));
        f.people.next();
        QCOMPARE(box->text(), QStringLiteral("Skytel"));
        // Stands for the operator choosing the first entry, Metro. The choice must put the people
        // table into editing, and the post then changes Brown's service from Skytel to Metro.
        emit box->activated(0);
        QCOMPARE(f.people.state(), DataSetState::Edit);
        QVERIFY(f.people.post());
        QCOMPARE(f.people.fieldByName(QStringLiteral("SERVICE"))->asString(),
                 QStringLiteral("Metro"));

        // With automatic edit off the box refuses to change the record.
        f.source.setAutoEdit(false);
        box->setFocus();
        box->lineEdit()->selectAll();
        // S would complete to Skytel if it were taken. Both checks matter: the table must not
        // enter editing and the box must not show text that the record does not hold.
        QTest::keyClick(box->lineEdit(), Qt::Key_S);
        QCOMPARE(f.people.state(), DataSetState::Browse);
        QCOMPARE(box->text(), QStringLiteral("Metro"));
    }

    void editTakesTypingOnlyWhileTheDataSetMayEdit()
    {
        Fixture f({"Adams"});
        auto *edit = f.add(new TDBEdit);
        auto *other = f.add(new QLineEdit);
        edit->setDataSource(&f.source);
        // The field is called SERVICE elsewhere, so the binding has to ignore case.
        edit->setDataField(QStringLiteral("service"));
        edit->setUpperCase(true);
        QVERIFY(f.people.open());
        f.show();
        // The limit comes from the field, as the test sets none on the control.
        QCOMPARE(edit->maxLength(), 10);
        QSignalSpy exits(edit, &TDBEdit::exited);
        edit->setFocus();
        other->setFocus(); // leaving without a change is an exit too
        QCOMPARE(exits.count(), 1);

        f.source.setAutoEdit(false);
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("abc"));
        // With automatic edit off the keys are swallowed before they reach the text, so the
        // display cannot drift from the record.
        QCOMPARE(edit->text(), QString());
        QCOMPARE(f.people.state(), DataSetState::Browse);

        f.source.setAutoEdit(true);
        QTest::keyClicks(edit, QStringLiteral("metro"));
        QCOMPARE(edit->text(), QStringLiteral("METRO"));
        QCOMPARE(f.people.state(), DataSetState::Edit);
        // Escape undoes the typing; the record stays in editing.
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(edit->text(), QString());
        // Fifteen characters are typed and ten fit, so the text ends after "SKYTEL AND".
        QTest::keyClicks(edit, QStringLiteral("skytel and more"));
        QCOMPARE(edit->text(), QStringLiteral("SKYTEL AND"));
        // By the time the exit is reported the field holds the text.
        connect(edit, &TDBEdit::exited, edit, [&f] {
            QCOMPARE(f.people.fieldByName(QStringLiteral("SERVICE"))->asString(),
                     QStringLiteral("SKYTEL AND"));
        });
        other->setFocus();
        QCOMPARE(exits.count(), 2);
        QVERIFY(f.people.post());
        QCOMPARE(f.people.fieldByName(QStringLiteral("SERVICE"))->asString(),
                 QStringLiteral("SKYTEL AND"));

        // Automatic edit is on again at this point, so it is the read-only setting alone that
        // keeps the table in Browse.
        edit->setReadOnly(true);
        QTest::keyClicks(edit, QStringLiteral("q"));
        QCOMPARE(f.people.state(), DataSetState::Browse);
        edit->setPasswordDisplay(true);
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
    }

    void editFollowsTheFieldsMaskAndType()
    {
        Fixture f({"Adams"});
        // In the mask ">" upper-cases what follows and "<>" ends the conversion, so the first
        // character becomes a capital and the next four keep their case.
        f.people.fieldByName(QStringLiteral("NAME"))->setEditMask(QStringLiteral(">c<>cccc;0; "));
        auto *name = f.add(new TDBEdit);
        name->setDataSource(&f.source);
        name->setDataField(QStringLiteral("NAME"));
        QVERIFY(f.people.open());
        f.show();
        QCOMPARE(name->maxLength(), 5);
        name->setFocus();
        name->selectAll();
        // The five mask positions take "zeTaX" as "ZeTaX", and the sixth key finds no place.
        QTest::keyClicks(name, QStringLiteral("zeTaXY"));
        QCOMPARE(name->text(), QStringLiteral("ZeTaX"));
    }

    // The new text sits in an open cell editor when Post is pressed. Posting must first bring that
    // text into the field, or the old name would be saved.
    void gridCellTextReachesTheRecordWhenTheNavigatorPosts()
    {
        Fixture f({"Adams"});
        auto *grid = f.add(new TwwDBGrid(f.boxes));
        auto *nav = f.add(new TDBNavigator(f.boxes, TDBNavigator::Post));
        grid->setReadOnly(false);
        grid->setDataSource(&f.source);
        nav->setDataSource(&f.source);
        grid->setColumns({{QStringLiteral("NAME"), QString(), 0}});
        QVERIFY(f.people.open());
        f.show();
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QTest::keyClicks(grid, QStringLiteral("B"));
        // The first key opens the editor, which takes the focus. The remaining letters must go to
        // that widget, so it is looked up and checked to lie inside the grid.
        QWidget *cellEditor = QApplication::focusWidget();
        QVERIFY(cellEditor != nullptr && grid->isAncestorOf(cellEditor));
        QTest::keyClicks(cellEditor, QStringLiteral("aker"));
        QVERIFY(f.people.edit());
        // Called directly, with no mouse press that might move the focus and close the cell editor
        // beforehand.
        nav->click(TDBNavigator::Post);
        QCOMPARE(f.people.state(), DataSetState::Browse);
        QCOMPARE(f.name(), QStringLiteral("Baker"));
    }

    void gridLeftWithAnUntouchedNewRecordAbandonsIt()
    {
        Fixture f({"Adams"});
        auto *grid = f.add(new TwwDBGrid(f.boxes));
        auto *other = f.add(new QLineEdit);
        grid->setReadOnly(false);
        grid->setCancelOnExit(true);
        grid->setDataSource(&f.source);
        QVERIFY(f.people.open());
        f.show();
        grid->setFocus();
        // The inserted record is shown as a second row before it is posted. No field is filled in,
        // so losing the focus must cancel it and bring the count back to one.
        QVERIFY(f.people.insert());
        QCOMPARE(grid->model()->rowCount(), 2);
        other->setFocus();
        QCOMPARE(f.people.state(), DataSetState::Browse);
        QCOMPARE(grid->model()->rowCount(), 1);
    }

    void memoBoundsTypingAndShowsTheWholeText()
    {
        Fixture f({"Adams"});
        auto *memo = f.add(new TDBMemo);
        memo->setDataSource(&f.source);
        memo->setDataField(QStringLiteral("NOTE"));
        memo->setMaxLength(5);
        QVERIFY(f.people.open());
        f.show();
        memo->setFocus();
        QTest::keyClicks(memo, QStringLiteral("ab"));
        QTest::keyClick(memo, Qt::Key_Return);
        // With "ab" and the break four of the five places are taken. "c" fills the last and "def"
        // is refused.
        QTest::keyClicks(memo, QStringLiteral("cdef"));
        // A line break counts two characters, so "ab", the break and "c" fill the limit.
        QCOMPARE(memo->toPlainText(), QStringLiteral("ab\nc"));
        // Posting without leaving the memo must still store its text. The single line feed of the
        // widget becomes a carriage return and line feed in the field.
        QVERIFY(f.people.post());
        QCOMPARE(f.people.fieldByName(QStringLiteral("NOTE"))->asString(),
                 QStringLiteral("ab\r\nc"));
    }

    void navigatorEnablesItsButtonsByState()
    {
        Fixture f({});
        auto *nav = f.add(new TDBNavigator(
            f.boxes, TDBNavigator::First | TDBNavigator::Next | TDBNavigator::Insert |
                         TDBNavigator::Delete | TDBNavigator::Post | TDBNavigator::Cancel));
        nav->setDataSource(&f.source);
        // The table is still closed here, so even Insert is disabled.
        QVERIFY(!nav->button(TDBNavigator::Insert)->isEnabled());
        // Last was not among the flags given to the constructor, so button() returns null; code
        // that asks for such a button must check.
        QCOMPARE(nav->button(TDBNavigator::Last), nullptr);
        QVERIFY(f.people.open());
        const auto enabled = [nav](TDBNavigator::Button b) { return nav->button(b)->isEnabled(); };
        // An empty table leaves nowhere to move and nothing to delete, but a record can still be
        // inserted.
        QVERIFY(!enabled(TDBNavigator::First) && !enabled(TDBNavigator::Next) &&
                !enabled(TDBNavigator::Delete));
        QVERIFY(enabled(TDBNavigator::Insert) && !enabled(TDBNavigator::Post));
        nav->click(TDBNavigator::Insert);
        QVERIFY(enabled(TDBNavigator::Post) && enabled(TDBNavigator::Cancel));
        QVERIFY(f.people.fieldByName(QStringLiteral("NAME"))->setAsString(QStringLiteral("Adams")));
        nav->click(TDBNavigator::Post);
        QCOMPARE(f.people.state(), DataSetState::Browse);
        // Posting leaves one record in Browse state, so Delete becomes available and Post goes
        // back to disabled.
        QVERIFY(enabled(TDBNavigator::Delete) && !enabled(TDBNavigator::Post));
    }

    void navigatorDeleteAsksFirst()
    {
        Fixture f({"Adams", "Brown"});
        auto *nav = f.add(new TDBNavigator(f.boxes, TDBNavigator::Delete));
        nav->setDataSource(&f.source);
        QVERIFY(f.people.open());
        nav->click(TDBNavigator::Delete); // closing the box answers Cancel
        QCOMPARE(f.boxes.shown().size(), 1);
        const BoxRequest asked = f.boxes.shown().first();
        QCOMPARE(asked.text, QStringLiteral("Delete record?"));
        QCOMPARE(asked.caption, QStringLiteral("Confirm"));
        QCOMPARE(asked.buttons, BoxButtons::OkCancel);
        // The refused question must leave the record in place.
        QCOMPARE(f.name(), QStringLiteral("Adams"));
        // The answer is queued before the click because the click asks the question and acts on
        // the reply before it returns.
        f.boxes.queueAnswer(BoxButton::Ok);
        nav->click(TDBNavigator::Delete);
        // After the deletion the following record becomes current.
        QCOMPARE(f.name(), QStringLiteral("Brown"));
    }

    void gridDeletesWithCtrlDeleteOnlyWhenEditable()
    {
        Fixture f({"Adams", "Brown"});
        auto *grid = f.add(new TwwDBGrid(f.boxes));
        grid->setDataSource(&f.source);
        grid->setColumns({{QStringLiteral("NAME"), QStringLiteral("User Name"), 30}});
        QVERIFY(f.people.open());
        f.show();
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
        // The grid has not been made editable, so the key must be ignored before any question is
        // asked, not just before the deletion.
        QVERIFY(f.boxes.shown().isEmpty());

        grid->setReadOnly(false);
        f.boxes.queueAnswer(BoxButton::Ok);
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(f.boxes.lastText(), QStringLiteral("Delete record?"));
        QCOMPARE(f.name(), QStringLiteral("Brown"));
        QCOMPARE(grid->model()->rowCount(), 1);
    }

    // Record moves must select the matching row, and keys or clicks in the grid must move the
    // record. Sorted, the rows are Adams 0, Brown 1 and Cole 2, so last() selects row 2 and Up
    // makes Brown current.
    void gridFollowsTheDataSetBothWays()
    {
        Fixture f({"Cole", "Adams", "Brown"});
        auto *grid = f.add(new TwwDBGrid(f.boxes));
        grid->setRowSelect(true);
        grid->setDataSource(&f.source);
        QVERIFY(f.people.open());
        f.show();
        QCOMPARE(grid->currentIndex().row(), 0);
        f.people.last();
        QCOMPARE(grid->currentIndex().row(), 2);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Up);
        QCOMPARE(f.name(), QStringLiteral("Brown"));
        QSignalSpy doubleClicks(grid, &TwwDBGrid::dblClick);
        // visualRect() gives viewport coordinates, so the double click is sent to the viewport and
        // not to the grid itself.
        const QRect cell = grid->visualRect(grid->model()->index(0, 0));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(doubleClicks.count(), 1);
        // The double click has to move the record as well as emit the signal, so that Adams is
        // current and not Brown.
        QCOMPARE(f.name(), QStringLiteral("Adams"));
    }

    // A failed operation reports twice: the call returns false, and the message appears through
    // the box service as one box of the error kind.
    void dataSetErrorsReachTheApplicationBox()
    {
        Fixture f({});
        QVERIFY(f.people.open());
        QVERIFY(!f.people.deleteRecord());
        QCOMPARE(f.boxes.shown().size(), 1);
        QCOMPARE(f.boxes.shown().first().kind, BoxKind::Error);
        QCOMPARE(f.boxes.lastText(),
                 QStringLiteral("Cannot perform this operation on an empty dataset"));
    }
};

QTEST_MAIN(ControlsTest)
#include "ControlsTest.moc"
