// The paging services window offscreen over real tables in a scratch working directory, opened
// from the main window's menu: the floors of the speed and the block length, the masked
// password, the capitalised name.

#include "app/forms/PagerCompForm.h"

#include "OperatorSteps.h"
#include "app/data/TableLayouts.h"
#include "platform/db/TDBNavigator.h"
#include "platform/db/TField.h"
#include "platform/db/TwwDBGrid.h"
#include "ui_PagerCompForm.h"

#include <QLineEdit>
#include <QtTest>

using namespace windowtest;
using tellwave::data::TableId;

namespace
{

// Types into the paging services window and compares what it shows with what is stored.
// ServicesWindow starts the program on an empty services table, addService() puts records in, and
// open() raises the window with Alt+C from the main window. stored() then reads the whole table
// back as Service values. The floor tests set three things side by side: the text of the edit, the
// state of the window's Table1 and the stored record. Only together do they tell a value that was
// raised and posted from one that is merely shown.
struct Service {
    QString name;
    QString tel;
    // Kept as text, as are the other fields, because empty and non-numeric entries are among the
    // cases.
    QString speed;
    QString chars;
    QString password;
};

struct ServicesWindow {
    ServicesWindow() { f.startProgram(); }

    void addService(const Service &s)
    {
        appendRecord(f.data.table(TableId::Services), {{"PAGERCOMP", s.name},
                                                       {"HOST_TEL", s.tel},
                                                       {"HOST_SPEED", s.speed},
                                                       {"HOST_CHARS", s.chars},
                                                       {"HOST_PASSW", s.password}});
    }

    TPagerCompForm *open()
    {
        return openByMenuKey<TPagerCompForm>(f, *f.mainForm(), Qt::Key_C, "TPagerCompForm");
    }

    // The services as the file holds them, in name order.
    QList<Service> stored()
    {
        db::TwwTable &services = f.data.table(TableId::Services);
        // Picks up what the window has posted since this data set was last read.
        services.refresh();
        QList<Service> all;
        // Reads from the record the table stands on at the call, so it is of use only while the
        // loop below moves along.
        const auto text = [&](const char *name) {
            return services.fieldByName(QLatin1String(name))->asString();
        };
        // An empty table has to return here, because the loop appends a record before it first
        // tests for the end.
        if (!services.first() || services.isEmpty())
            return all;
        // The record found by first() is taken before the first move. The loop ends when next()
        // fails or runs past the last record.
        do
            all.append({text("PAGERCOMP"), text("HOST_TEL"), text("HOST_SPEED"), text("HOST_CHARS"),
                        text("HOST_PASSW")});
        while (services.next() && !services.eof());
        return all;
    }

    WindowFixture f;
};

} // namespace

class PagerCompFormTest : public QObject
{
    Q_OBJECT
private slots:
    void opensOnceFromTheMenuWithItsLook();
    void leavingAFieldBelowItsFloorRaisesItAndPosts_data();
    void leavingAFieldBelowItsFloorRaisesItAndPosts();
    void tabbingThroughAStoredLowSpeedRewritesOnlyTheSpeed();
    void passingThroughTheFieldsOfAnEmptyTableMakesNoService();
    void passwordIsMaskedAndStoredUpperCase();
    void nameIsCapitalisedAndExitLeavesTheStoredServiceAsItWas();
    void altDAsksDeleteRecordAndCtrlDeleteTheClassLibrarysQuestion();
};

void PagerCompFormTest::opensOnceFromTheMenuWithItsLook()
{
    ServicesWindow w;
    TPagerCompForm *window = w.open();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Paging Service Providers Information"));
    QCOMPARE(window->centralWidget()->size(), QSize(482, 247));
    QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(window->grid()->model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("PAGERCOMP"));
    // Closing also closes the table, and the menu key brings back the same window with the table
    // open again.
    window->close();
    QVERIFY(!window->Table1.isActive());
    QCOMPARE(w.open(), window);
    QVERIFY(window->Table1.isActive());
}

void PagerCompFormTest::leavingAFieldBelowItsFloorRaisesItAndPosts_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // Tells whether the rule had to step in. If not, the typed value stays in the edit, unposted.
    QTest::addColumn<bool>("posted");
    const auto row = [](const char *name, const char *field, const char *typed, const char *shown,
                        bool posted) { QTest::newRow(name) << field << typed << shown << posted; };
    // The floors themselves are allowed: 300 for the speed and 80 for the block length. So 300
    // stays and 299 becomes 300, while 80 stays and 79 becomes 80.
    row("speed 1200 stays", "HOST_SPEED", "1200", "1200", false);
    row("speed 300 stays", "HOST_SPEED", "300", "300", false);
    row("speed 299", "HOST_SPEED", "299", "300", true);
    row("speed 0", "HOST_SPEED", "0", "300", true);
    // Text that is no whole number counts as below the floor. "N9600" further down thus gives 300,
    // not 9600.
    row("speed abc", "HOST_SPEED", "abc", "300", true);
    row("speed empty", "HOST_SPEED", "", "300", true);
    row("speed N9600, not a whole number", "HOST_SPEED", "N9600", "300", true);
    row("block 79", "HOST_CHARS", "79", "80", true);
    row("block empty", "HOST_CHARS", "", "80", true);
    row("block 80 stays", "HOST_CHARS", "80", "80", false);
    row("block 999 stays", "HOST_CHARS", "999", "999", false);
}

void PagerCompFormTest::leavingAFieldBelowItsFloorRaisesItAndPosts()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, posted);
    ServicesWindow w;
    w.addService({"Metro", "555", "2400", "120", ""});
    TPagerCompForm *window = w.open();
    QVERIFY(window);
    const bool speed = field == QLatin1String("HOST_SPEED");
    QLineEdit *edit = speed ? window->ui()->DBEditr3 : window->ui()->host_chars;
    // A name typed in lower case is capitalised by the post that the rule makes.
    window->grid()->setFocus();
    // Typing the name puts the table into Edit in every row, so a row in which the rule does
    // nothing still has a pending change that must stay unposted.
    typeText(QStringLiteral("metro north"));
    retype(edit, typed);
    // The rule runs when the field is left, not while it is typed into.
    pressKey(Qt::Key_Tab);
    // If the focus had stayed, the field would not have been left and the checks below would prove
    // nothing.
    QVERIFY(QApplication::focusWidget() != edit);

    QCOMPARE(edit->text(), shown);
    // In the row "speed 1200 stays" the edit shows 1200, the table is still in Edit and the stored
    // speed is 2400. In "speed 299" the edit shows 300, the table is back in Browse and 300 is
    // stored.
    QCOMPARE(window->Table1.state(), posted ? db::DataSetState::Browse : db::DataSetState::Edit);
    const Service stored = w.stored().value(0);
    QCOMPARE(speed ? stored.speed : stored.chars,
             posted ? shown : QLatin1String(speed ? "2400" : "120"));
    // The rule posts the whole record, so the pending name is stored along with the raised value.
    QCOMPARE(stored.name, posted ? QStringLiteral("Metro North") : QStringLiteral("Metro"));
    QVERIFY(w.f.boxes.shown().isEmpty());
}

void PagerCompFormTest::tabbingThroughAStoredLowSpeedRewritesOnlyTheSpeed()
{
    ServicesWindow w;
    w.addService({"Metro", "555", "150", "40", "ABC"});
    TPagerCompForm *window = w.open();
    QVERIFY(window);
    // Starts one field earlier, so that the speed is entered and left by keys alone with nothing
    // typed.
    window->ui()->DBEditr2->setFocus();
    pressKey(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window->ui()->DBEditr3);
    // Enter moves on as Tab does.
    pressKey(Qt::Key_Return);
    QCOMPARE(window->Table1.state(), db::DataSetState::Browse);
    const Service stored = w.stored().value(0);
    QCOMPARE(stored.speed, QStringLiteral("300"));
    // The parts are "Metro", "555", "40" and "ABC". The block length of 40 is below its floor but
    // stays, because the focus has only arrived there and not yet left.
    QCOMPARE(stored.name + stored.tel + stored.chars + stored.password,
             QStringLiteral("Metro55540ABC"));
    // Leaving the block length moves it up as well.
    pressKey(Qt::Key_Tab);
    QCOMPARE(w.stored().value(0).chars, QStringLiteral("80"));
}

void PagerCompFormTest::passingThroughTheFieldsOfAnEmptyTableMakesNoService()
{
    ServicesWindow w;
    TPagerCompForm *window = w.open();
    QVERIFY(window);
    window->ui()->DBEditr3->setFocus();
    // Leaves the speed and then the block length. Both are empty, which in a record would raise
    // them, but here there is no record to raise.
    pressKey(Qt::Key_Tab);
    pressKey(Qt::Key_Tab);
    QVERIFY(w.stored().isEmpty());
    QVERIFY(w.f.boxes.shown().isEmpty());

    // A new service takes the floors as it is typed.
    QTest::keyClick(window, Qt::Key_A, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), window->grid());
    typeText(QStringLiteral("zeta"));
    // Leaving the empty speed raises it to 300 and posts the new record, which capitalises "zeta"
    // on the way.
    window->ui()->DBEditr3->setFocus();
    pressKey(Qt::Key_Tab);
    const Service stored = w.stored().value(0);
    QCOMPARE(stored.name, QStringLiteral("Zeta"));
    QCOMPARE(stored.speed, QStringLiteral("300"));
}

void PagerCompFormTest::passwordIsMaskedAndStoredUpperCase()
{
    ServicesWindow w;
    w.addService({"Metro", "555", "2400", "80", "OLD"});
    TPagerCompForm *window = w.open();
    QVERIFY(window);
    QLineEdit *password = window->ui()->host_passw;
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    // displayText() is what the edit draws and text() what it holds, so the masking is checked on
    // the first and the value on the second.
    QVERIFY(!password->displayText().contains(QLatin1String("OLD")));
    retype(password, QStringLiteral("secret1"));
    QCOMPARE(password->text(), QStringLiteral("SECRET1"));
    QVERIFY(!password->displayText().contains(QLatin1String("SECRET")));
    // Seven characters are there already, so "xyz" still fits and "w" is dropped.
    typeText(QStringLiteral("xyzw"));
    QCOMPARE(password->text(), QStringLiteral("SECRET1XYZ")); // ten characters at most
    QTest::mouseClick(window->ui()->BitBtn1, Qt::LeftButton);
    QVERIFY(window->isHidden());
    QCOMPARE(w.stored().value(0).password, QStringLiteral("SECRET1XYZ"));
}

void PagerCompFormTest::nameIsCapitalisedAndExitLeavesTheStoredServiceAsItWas()
{
    ServicesWindow w;
    w.addService({"Metro", "555", "2400", "80", ""});
    TPagerCompForm *window = w.open();
    QVERIFY(window);
    retype(window->ui()->DBEditr2, QStringLiteral("999"));
    QCOMPARE(window->Table1.state(), db::DataSetState::Edit);
    // Alt+X closes the window and throws the pending edit away: 999 was typed, 555 stays stored.
    QTest::keyClick(window, Qt::Key_X, Qt::AltModifier);
    QVERIFY(window->isHidden());
    QCOMPARE(w.stored().value(0).tel, QStringLiteral("555"));

    // The earlier pointer is used further on, since opening again gives the same window.
    QVERIFY(w.open());
    window->grid()->setFocus();
    typeText(QStringLiteral("metro paging co"));
    QTest::mouseClick(window->ui()->BitBtn1, Qt::LeftButton);
    QVERIFY(window->isHidden());
    // ProperCase keeps the case of a last word of one or two letters.
    QCOMPARE(w.stored().value(0).name, QStringLiteral("Metro Paging co"));
}

void PagerCompFormTest::altDAsksDeleteRecordAndCtrlDeleteTheClassLibrarysQuestion()
{
    ServicesWindow w;
    w.addService({"Metro", "555", "2400", "80", ""});
    w.addService({"Zeta", "777", "2400", "80", ""});
    TPagerCompForm *window = w.open();
    QVERIFY(window);
    w.f.boxes.queueAnswer(db::BoxButton::Cancel);
    QTest::keyClick(window, Qt::Key_D, Qt::AltModifier);
    QCOMPARE(w.f.boxes.lastText(), QStringLiteral("Delete Record?"));
    // Cancel must leave both services in place.
    QCOMPARE(w.stored().size(), 2);
    w.f.boxes.queueAnswer(db::BoxButton::Yes);
    // The window stands on the first service by name, so Metro goes and Zeta is left.
    QTest::keyClick(window, Qt::Key_D, Qt::AltModifier);
    QCOMPARE(w.stored().value(0).name, QStringLiteral("Zeta"));

    // Ctrl+Delete is sent to the focused control, and it is the grid that has to take it.
    window->grid()->setFocus();
    w.f.boxes.queueAnswer(db::BoxButton::Ok);
    pressKey(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(w.f.boxes.lastText(), QStringLiteral("Delete record?"));
    QVERIFY(w.stored().isEmpty());
}

QTEST_MAIN(PagerCompFormTest)
#include "PagerCompFormTest.moc"
