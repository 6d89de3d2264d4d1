// The paging services window offscreen over real tables in a scratch working directory, opened
// from the main window's menu: the floors of the speed and the block length, the masked
// password, the capitalised name.

#include "WindowFixture.h"
#include "WindowTyping.h"
#include "app/data/TableLayouts.h"
#include "app/forms/PagerCompForm.h"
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

// The tests and stored() fill this by position, so the order name, telephone, speed, block length,
// password has to stay. Everything is text because the values pass through setAsString and
// asString, which lets a test compare exactly what the file holds.
struct Service {
    QString name;
    QString tel;
    QString speed;
    QString chars;
    QString password;
};

// Gives one test its own running program together with the steps the tests share: filling the
// table, opening the window, and reading back what was really posted.
struct ServicesWindow {
    ServicesWindow() { f.startProgram(); }

    // Call it before open(), so that the window finds the record. A failing QVERIFY in here
    // returns only from this helper: the test is marked as failed, but its caller runs on.
    void addService(const Service &s)
    {
        db::TwwTable &services = f.data.table(TableId::Services);
        QVERIFY(services.append());
        // The first entry spells out std::pair and the braces of the others take their type from
        // it, so at least one entry has to name the type.
        for (const auto &[field, value] : {std::pair{"PAGERCOMP", s.name},
                                           {"HOST_TEL", s.tel},
                                           {"HOST_SPEED", s.speed},
                                           {"HOST_CHARS", s.chars},
                                           {"HOST_PASSW", s.password}})
            QVERIFY(services.fieldByName(QLatin1String(field))->setAsString(value));
        QVERIFY(services.post());
    }

    // Opens the window by the menu key and gives nullptr if either window fails to become active
    // or no such window exists, so callers verify the result before using it. It may be called
    // again after the window was closed.
    TPagerCompForm *open()
    {
        TMainForm &main = *f.mainForm();
        if (!activate(main))
            return nullptr;
        // The main window has to be active by now, since Qt matches a shortcut only in the active
        // window.
        QTest::keyClick(&main, Qt::Key_C, Qt::AltModifier);
        auto *window = f.windows.windowAs<TPagerCompForm>(QStringLiteral("TPagerCompForm"));
        if (window == nullptr || !waitActive(*window))
            return nullptr;
        return window;
    }

    // The services as the file holds them, in name order.
    QList<Service> stored()
    {
        db::TwwTable &services = f.data.table(TableId::Services);
        // The window edits through its own Table1, so this table is read afresh before its records
        // are compared. Edits that the window has not posted do not show up here.
        services.refresh();
        QList<Service> all;
        const auto text = [&](const char *name) {
            return services.fieldByName(QLatin1String(name))->asString();
        };
        // An empty table gives an empty list. Tests then read value(0), which yields a Service
        // with empty texts, so a lacking record fails a comparison instead of indexing out of
        // range.
        if (!services.first() || services.isEmpty())
            return all;
        // The first record is already current, so it is taken before next() is called; testing
        // next() first would skip it.
        do
            all.append({text("PAGERCOMP"), text("HOST_TEL"), text("HOST_SPEED"), text("HOST_CHARS"),
                        text("HOST_PASSW")});
        while (services.next() && !services.eof());
        return all;
    }

    WindowFixture f;
};

} // namespace

// Each slot builds its own ServicesWindow, so no record or open window carries over to the next.
// The slots ending in _data supply rows to the slot of the same name. The floors under test are
// 300 for the speed and 80 for the block length.
class PagerCompFormTest : public QObject
{
    Q_OBJECT
private slots:
    void opensOnceFromTheMenuWithItsLook();
    void leavingTheSpeedRaisesItToTheFloorAndPosts_data();
    void leavingTheSpeedRaisesItToTheFloorAndPosts();
    void leavingTheBlockLengthRaisesItToTheFloorAndPosts_data();
    void leavingTheBlockLengthRaisesItToTheFloorAndPosts();
    void tabbingThroughAStoredLowSpeedRewritesOnlyTheSpeed();
    void passingThroughTheFieldsOfAnEmptyTableMakesNoService();
    void passwordIsMaskedAndStoredUpperCase();
    void nameIsCapitalisedAndExitLeavesTheStoredServiceAsItWas();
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
    // Bold may come from the font itself or from a style sheet, and either one passes.
    QVERIFY(window->ui()->host_passw->font().bold() ||
            window->ui()->host_passw->styleSheet().contains(QLatin1String("bold")));
    // Closing must deactivate the table but keep the window object: the second open() has to give
    // the same pointer, with the table active again.
    window->close();
    QVERIFY(!window->Table1.isActive());
    QCOMPARE(w.open(), window);
    QVERIFY(window->Table1.isActive());
}

// `posted` tells whether the rule had to step in. 300 and 299 mark the boundary: 300 is accepted
// and left as an unposted edit, while 299 becomes 300 and is posted. Text that is not a whole
// number is treated like a value below the floor.
void PagerCompFormTest::leavingTheSpeedRaisesItToTheFloorAndPosts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("posted");
    QTest::newRow("1200 stays") << "1200"
                                << "1200" << false;
    QTest::newRow("300 stays") << "300"
                               << "300" << false;
    QTest::newRow("299") << "299"
                         << "300" << true;
    QTest::newRow("0") << "0"
                       << "300" << true;
    QTest::newRow("abc") << "abc"
                         << "300" << true;
    QTest::newRow("empty") << ""
                           << "300" << true;
    QTest::newRow("N9600, not a whole number") << "N9600"
                                               << "300" << true;
}

// For "299" the edit shows 300, the table is back in Browse, and the file holds 300 and "Metro
// North". For "1200" the table stays in Edit, and the file still holds 2400 and "Metro".
void PagerCompFormTest::leavingTheSpeedRaisesItToTheFloorAndPosts()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, posted);
    ServicesWindow w;
    w.addService({"Metro", "555", "2400", "80", ""});
    TPagerCompForm *window = w.open();
    QVERIFY(window);
    // A name typed in lower case is capitalised by the post that the rule makes.
    window->grid()->setFocus();
    typeText(QStringLiteral("metro north"));
    retype(window->ui()->DBEditr3, typed);
    pressKey(Qt::Key_Tab);
    // Proves that Tab really left the speed, since the rule acts on leaving the control.
    QCOMPARE(QApplication::focusWidget(), window->ui()->host_chars);

    QCOMPARE(window->ui()->DBEditr3->text(), shown);
    QCOMPARE(window->Table1.state(), posted ? db::DataSetState::Browse : db::DataSetState::Edit);
    const Service stored = w.stored().value(0);
    QCOMPARE(stored.speed, posted ? shown : QStringLiteral("2400"));
    QCOMPARE(stored.name, posted ? QStringLiteral("Metro North") : QStringLiteral("Metro"));
    // The value is corrected silently, without a message box.
    QVERIFY(w.f.boxes.shown().isEmpty());
}

void PagerCompFormTest::leavingTheBlockLengthRaisesItToTheFloorAndPosts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("posted");
    QTest::newRow("79") << "79"
                        << "80" << true;
    QTest::newRow("empty") << ""
                           << "80" << true;
    QTest::newRow("80 stays") << "80"
                              << "80" << false;
    QTest::newRow("999 stays") << "999"
                               << "999" << false;
}

// The stored length starts at 120 rather than 80, so that the row "80 stays" can tell an unposted
// edit (file still 120) from a posted one.
void PagerCompFormTest::leavingTheBlockLengthRaisesItToTheFloorAndPosts()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, posted);
    ServicesWindow w;
    w.addService({"Metro", "555", "2400", "120", ""});
    TPagerCompForm *window = w.open();
    QVERIFY(window);
    retype(window->ui()->host_chars, typed);
    pressKey(Qt::Key_Tab);

    QCOMPARE(window->ui()->host_chars->text(), shown);
    QCOMPARE(window->Table1.state(), posted ? db::DataSetState::Browse : db::DataSetState::Edit);
    QCOMPARE(w.stored().value(0).chars, posted ? shown : QStringLiteral("120"));
}

// Nothing is typed here: merely leaving a control that shows a stored value below the floor must
// correct and post it. The two fields are corrected one at a time, so 150 becomes 300 while the
// block length stays 40 until its own control is left.
void PagerCompFormTest::tabbingThroughAStoredLowSpeedRewritesOnlyTheSpeed()
{
    ServicesWindow w;
    w.addService({"Metro", "555", "150", "40", "ABC"});
    TPagerCompForm *window = w.open();
    QVERIFY(window);
    window->ui()->DBEditr2->setFocus();
    pressKey(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window->ui()->DBEditr3);
    // Enter moves on as Tab does.
    pressKey(Qt::Key_Return);
    QCOMPARE(window->Table1.state(), db::DataSetState::Browse);
    const Service stored = w.stored().value(0);
    QCOMPARE(stored.speed, QStringLiteral("300"));
    // Joined as "Metro", "555", "40" and "ABC", so one comparison covers all four fields that must
    // not change.
    QCOMPARE(stored.name + stored.tel + stored.chars + stored.password,
             QStringLiteral("Metro55540ABC"));
    // Leaving the block length moves it up as well.
    pressKey(Qt::Key_Tab);
    QCOMPARE(w.stored().value(0).chars, QStringLiteral("80"));
}

// With no record to correct, the floors must neither insert one nor raise a message. The second
// half shows that the same rule does apply once a new record is being typed.
void PagerCompFormTest::passingThroughTheFieldsOfAnEmptyTableMakesNoService()
{
    ServicesWindow w;
    TPagerCompForm *window = w.open();
    QVERIFY(window);
    window->ui()->DBEditr3->setFocus();
    pressKey(Qt::Key_Tab);
    pressKey(Qt::Key_Tab);
    QVERIFY(w.stored().isEmpty());
    QVERIFY(w.f.boxes.shown().isEmpty());

    // A new service takes the floors as it is typed.
    QTest::keyClick(window, Qt::Key_A, Qt::AltModifier);
    // The typing below goes to whatever has the focus, so the grid must have received it from
    // Alt+A.
    QCOMPARE(QApplication::focusWidget(), window->grid());
    typeText(QStringLiteral("zeta"));
    window->ui()->DBEditr3->setFocus();
    pressKey(Qt::Key_Tab);
    const Service stored = w.stored().value(0);
    QCOMPARE(stored.name, QStringLiteral("Zeta"));
    // No speed was typed, so the empty value is raised to 300, and the post that follows stores
    // the new name too.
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
    // displayText() is what the operator sees, while text() is the real content; the mask must
    // cover the old password as well as the new one.
    QVERIFY(!password->displayText().contains(QLatin1String("OLD")));
    retype(password, QStringLiteral("secret1"));
    QCOMPARE(password->text(), QStringLiteral("SECRET1"));
    QVERIFY(!password->displayText().contains(QLatin1String("SECRET")));
    // Seven characters are already in the edit and the cursor stands at their end, so x, y and z
    // fit and the w is dropped.
    typeText(QStringLiteral("xyzw"));
    QCOMPARE(password->text(), QStringLiteral("SECRET1XYZ")); // ten characters at most
    // This button hides the window and keeps the pending edit, which no earlier step had posted.
    QTest::mouseClick(window->ui()->BitBtn1, Qt::LeftButton);
    QVERIFY(window->isHidden());
    QCOMPARE(w.stored().value(0).password, QStringLiteral("SECRET1XYZ"));
}

// Compares the two ways out: Alt+X drops the pending edit, whereas BitBtn1 stores it.
void PagerCompFormTest::nameIsCapitalisedAndExitLeavesTheStoredServiceAsItWas()
{
    ServicesWindow w;
    w.addService({"Metro", "555", "2400", "80", ""});
    TPagerCompForm *window = w.open();
    QVERIFY(window);
    retype(window->ui()->DBEditr2, QStringLiteral("999"));
    // Makes sure there is a pending edit to drop; otherwise the unchanged telephone number would
    // prove nothing.
    QCOMPARE(window->Table1.state(), db::DataSetState::Edit);
    QTest::keyClick(window, Qt::Key_X, Qt::AltModifier);
    QVERIFY(window->isHidden());
    QCOMPARE(w.stored().value(0).tel, QStringLiteral("555"));

    // Reopening gives the same window object, so the pointer from the first open() is still the
    // right one.
    QVERIFY(w.open());
    window->grid()->setFocus();
    typeText(QStringLiteral("metro paging co"));
    QTest::mouseClick(window->ui()->BitBtn1, Qt::LeftButton);
    QVERIFY(window->isHidden());
    // ProperCase keeps the case of a last word of one or two letters.
    QCOMPARE(w.stored().value(0).name, QStringLiteral("Metro Paging co"));
}

QTEST_MAIN(PagerCompFormTest)
#include "tst_pagercompform.moc"
