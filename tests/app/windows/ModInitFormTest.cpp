// The modem models window offscreen over real tables in a scratch working directory, opened from
// the configuration window's menu: the edit lock, key navigation, the configured model.

#include "app/forms/ModInitForm.h"

#include "OperatorSteps.h"
#include "app/config/ProfileKeys.h"
#include "app/data/TableLayouts.h"
#include "platform/db/TDBNavigator.h"
#include "platform/db/TField.h"
#include "ui_ModInitForm.h"
#include "ui_SystemForm.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFile>
#include <QLineEdit>
#include <QtTest>

using namespace windowtest;
using tellwave::data::TableId;
namespace Key = tellwave::config::Key;

namespace
{

// Drives the modem models window as an operator would and checks both what it shows and what ends
// up stored. A ModemsWindow writes the configured model to the profile, starts the program and
// appends three models, all before open() brings the window up with Alt+M from the configuration
// window. Keys and clicks then go to the shown controls, while storedInit() reads the outcome
// through the program's data set and not through the window's own ModemInitT. A value that is
// shown but not posted therefore makes the two disagree.
struct ModemsWindow {
    explicit ModemsWindow(const QString &configured = QString())
    {
        // Without a name the profile key is not written at all, so those tests run on what the
        // fixture starts with.
        if (!configured.isEmpty())
            WindowFixture::setProfile(Key::ModemModel, configured);
        f.startProgram();
        // The names sort in this order, which the navigation test relies on, and the three init
        // strings differ, so a shown string identifies its record.
        for (const auto &[model, init] : {std::pair{"Hayes Accura", "AT&F1~"},
                                          {"Hayes Optima", "ATZ~"},
                                          {"Us Robotics Sportster", "AT&F~ATE0"}}) {
            appendRecord(f.data.table(TableId::Modems), {{"MODEMS", model}, {"INITSTR", init}});
        }
    }

    // Opens the window from the configuration window's menu.
    TModInitForm *open()
    {
        // Gives null when either window does not become active, so callers check the result before
        // using it.
        return openByMenuKey<TModInitForm>(f, *f.systemForm(), Qt::Key_M, "TModInitForm");
    }

    // The stored init string of the model of exactly that name, or "<none>".
    QString storedInit(const QString &model)
    {
        db::TwwTable &modems = f.data.table(TableId::Modems);
        modems.refresh();
        if (f.data.seek(TableId::Modems).seek(model) == 0 ||
            modems.fieldByName(QStringLiteral("MODEMS"))->asString() != model)
            return QStringLiteral("<none>");
        return modems.fieldByName(QStringLiteral("INITSTR"))->asString();
    }

    WindowFixture f;
};

// Reads the edit and not the field of ModemInitT, so a test also notices a control that did not
// follow its record.
QString shownModel(TModInitForm &window)
{
    return window.ui()->DBEdit1->text();
}

} // namespace

class ModInitFormTest : public QObject
{
    Q_OBJECT
private slots:
    void opensOnTheConfiguredModelOnceFromTheConfigurationMenu();
    void unlistedConfiguredModelOpensOnTheFirstModel();
    void typingChangesNothingUntilEditAndAgainAfterEachPost();
    void releasedNavigationKeysMoveAnywhereInTheWindow_data();
    void releasedNavigationKeysMoveAnywhereInTheWindow();
    void enterMovesOnByOneControl();
    void choosingInTheLookupBoxShowsThatModel();
    void newModelIsCapitalisedAndReachesTheConfigurationOnlyWhenChosenThere();
    void deleteAsksFirstAlsoWhileReadOnly();
};

void ModInitFormTest::opensOnTheConfiguredModelOnceFromTheConfigurationMenu()
{
    ModemsWindow w(QStringLiteral("Hayes Optima"));
    TModInitForm *window = w.open();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Modem Initialization Strings"));
    QCOMPARE(window->centralWidget()->size(), QSize(492, 215));
    QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(shownModel(*window), QStringLiteral("Hayes Optima"));
    QCOMPARE(window->ui()->DBEditr2->text(), QStringLiteral("ATZ~"));

    // Leaves the window on Hayes Accura, so the second opening shows that the position is found
    // anew and not merely kept from before.
    window->ModemInitT.first();
    window->close();
    QVERIFY(!window->ModemInitT.isActive() && !window->ModemLookT.isActive());
    // The same pointer comes back: closing hides the window, and the menu key shows it again.
    QCOMPARE(w.open(), window);
    QCOMPARE(shownModel(*window), QStringLiteral("Hayes Optima"));
}

// Without an exact match the window falls back to the first record in name order.
void ModInitFormTest::unlistedConfiguredModelOpensOnTheFirstModel()
{
    // A name that only starts a listed one is not that model.
    ModemsWindow w(QStringLiteral("Hayes"));
    TModInitForm *window = w.open();
    QVERIFY(window);
    QCOMPARE(shownModel(*window), QStringLiteral("Hayes Accura"));
}

// Until BitBtn3 is clicked autoEdit() is off and keys typed into the edits are dropped. A post
// switches it off again, so each later change needs its own click.
void ModInitFormTest::typingChangesNothingUntilEditAndAgainAfterEachPost()
{
    ModemsWindow w(QStringLiteral("Hayes Optima"));
    TModInitForm *window = w.open();
    QVERIFY(window);
    QLineEdit *init = window->ui()->DBEditr2;
    init->setFocus();
    typeText(QStringLiteral("x"));
    QCOMPARE(init->text(), QStringLiteral("ATZ~"));
    // The state is checked besides the text, since a table put into Edit without a visible change
    // would pass on the text alone.
    QCOMPARE(window->ModemInitT.state(), db::DataSetState::Browse);

    QTest::mouseClick(window->ui()->BitBtn3, Qt::LeftButton);
    QVERIFY(window->autoEdit());
    // typeText() sends keys to whatever has the focus, so the edit gets it back after the click on
    // the button.
    init->setFocus();
    typeText(QStringLiteral("x"));
    QCOMPARE(window->ModemInitT.state(), db::DataSetState::Edit);
    // The key is added at the end and raised to upper case: "ATZ~" and "x" give "ATZ~X".
    QCOMPARE(init->text(), QStringLiteral("ATZ~X"));
    window->editBar()->click(db::TDBNavigator::Post);
    QVERIFY(!window->autoEdit());
    QCOMPARE(w.storedInit(QStringLiteral("Hayes Optima")), QStringLiteral("ATZ~X"));
    typeText(QStringLiteral("y"));
    QCOMPARE(init->text(), QStringLiteral("ATZ~X"));

    // Save works while the window is read-only, and it locks again after it.
    QTest::mouseClick(window->ui()->BitBtn3, Qt::LeftButton);
    // BitBtn3 has just switched editing on and nothing was typed. Save still closes the window,
    // and autoEdit() is off afterwards although there was no change to store.
    QTest::mouseClick(window->ui()->BitBtn1, Qt::LeftButton);
    QVERIFY(window->isHidden());
    QVERIFY(!window->autoEdit());
}

// Qt Test pairs this slot with the test by the name and the "_data" ending, so the two must be
// renamed together.
void ModInitFormTest::releasedNavigationKeysMoveAnywhereInTheWindow_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("in the model edit") << "DBEdit1";
    QTest::newRow("in the init-string edit") << "DBEditr2";
}

void ModInitFormTest::releasedNavigationKeysMoveAnywhereInTheWindow()
{
    QFETCH(QString, control);
    ModemsWindow w(QStringLiteral("Hayes Optima"));
    TModInitForm *window = w.open();
    QVERIFY(window);
    auto *target = window->findChild<QWidget *>(control);
    QVERIFY(target);
    target->setFocus();
    // The keys below go to the focused control, so a focus that did not arrive would test some
    // other control.
    QCOMPARE(QApplication::focusWidget(), target);
    // Each step starts where the last one ended. From Hayes Optima the path is third, second,
    // first and second record, so every key has to change the record to pass.
    const QList<std::pair<Qt::Key, const char *>> steps = {{Qt::Key_End, "Us Robotics Sportster"},
                                                           {Qt::Key_Up, "Hayes Optima"},
                                                           {Qt::Key_Home, "Hayes Accura"},
                                                           {Qt::Key_Down, "Hayes Optima"}};
    for (const auto &[key, model] : steps) {
        // Sends both the press and the release. A window acting on both would show it at the Up
        // step: two moves from the third record end on Hayes Accura and not on Hayes Optima.
        pressKey(key);
        QCOMPARE(shownModel(*window), QLatin1String(model));
    }
}

void ModInitFormTest::enterMovesOnByOneControl()
{
    ModemsWindow w;
    TModInitForm *window = w.open();
    QVERIFY(window);
    window->ui()->DBEdit1->setFocus();
    pressKey(Qt::Key_Return);
    // Waits, because the focus may move only after the key event has been handled.
    QTRY_COMPARE(QApplication::focusWidget(), window->ui()->DBEditr2);
    pressKey(Qt::Key_Return);
    // The window takes the key before the Enter-as-Tab edit does: one move, not two.
    QTRY_COMPARE(QApplication::focusWidget(), window->ui()->BitBtn3);
    // Lets a second, queued move run before the focus is compared again. Without this the check
    // above could pass just before the focus went on past BitBtn3.
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), window->ui()->BitBtn3);
    QCOMPARE(window->ModemInitT.state(), db::DataSetState::Browse);
}

void ModInitFormTest::choosingInTheLookupBoxShowsThatModel()
{
    ModemsWindow w;
    TModInitForm *window = w.open();
    QVERIFY(window);
    db::TwwDBLookupCombo *box = window->ui()->wwDBLookupCombo1;
    QCOMPARE(box->count(), 3);
    box->setFocus();
    // One letter is enough: the box completes it to a listed model and the window moves to that
    // record without a further key.
    typeInto(box->lineEdit(), QStringLiteral("u"));
    QCOMPARE(box->text(), QStringLiteral("Us Robotics Sportster"));
    QVERIFY(box->isListShown());
    QCOMPARE(shownModel(*window), QStringLiteral("Us Robotics Sportster"));
    QCOMPARE(window->ui()->DBEditr2->text(), QStringLiteral("AT&F~ATE0"));
    QTest::keyClick(box->completer()->popup(), Qt::Key_Escape);
    // The whole text is selected so that the next letter replaces the name and does not add to it.
    box->lineEdit()->selectAll();
    // Two models start with this letter, and the first in name order is taken.
    typeInto(box->lineEdit(), QStringLiteral("h"));
    QCOMPARE(box->text(), QStringLiteral("Hayes Accura"));
    QCOMPARE(shownModel(*window), QStringLiteral("Hayes Accura"));
}

void ModInitFormTest::newModelIsCapitalisedAndReachesTheConfigurationOnlyWhenChosenThere()
{
    ModemsWindow w(QStringLiteral("Hayes Optima"));
    // Equal to the string stored for Hayes Optima, so a later difference shows which of the two
    // was changed.
    WindowFixture::setProfile(Key::ModemInitString, QStringLiteral("ATZ~"));
    TModInitForm *window = w.open();
    QVERIFY(window);
    // Alt+A starts a new record and makes the window editable without a click on BitBtn3.
    QTest::keyClick(window, Qt::Key_A, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), window->ui()->DBEdit1);
    // The name gets capitals at the start of its words, while the "k" of "56k" stays small. The
    // init string below becomes upper case throughout.
    typeText(QStringLiteral("zoom modem 56k"));
    window->ui()->DBEditr2->setFocus();
    typeText(QStringLiteral("at&f~"));
    QTest::mouseClick(window->ui()->BitBtn1, Qt::LeftButton);
    QVERIFY(window->isHidden());
    QCOMPARE(w.storedInit(QStringLiteral("Zoom Modem 56k")), QStringLiteral("AT&F~"));

    // Changing the configured model's string here does not reach "pager.ini".
    QVERIFY(w.open());
    // The window has reopened on the configured Hayes Optima and not on the model just added, so
    // this edit turns "ATZ~" into "ATZ~E1".
    QTest::mouseClick(window->ui()->BitBtn3, Qt::LeftButton);
    window->ui()->DBEditr2->setFocus();
    typeText(QStringLiteral("e1"));
    window->editBar()->click(db::TDBNavigator::Post);
    QCOMPARE(w.storedInit(QStringLiteral("Hayes Optima")), QStringLiteral("ATZ~E1"));
    TSystemForm &config = *w.f.systemForm();
    // Returning to the configuration window is the moment at which it could take over the changed
    // string. It must still hold the old one.
    QVERIFY(activate(config));
    QCOMPARE(config.modemInit(), QStringLiteral("ATZ~"));

    // Chosen in the configuration window, the new model is written to "pager.ini" at once.
    db::TwwDBLookupCombo *modelBox = config.findChild<db::TwwDBLookupCombo *>("DModemModel");
    QVERIFY(modelBox);
    modelBox->setFocus();
    modelBox->lineEdit()->selectAll();
    typeInto(modelBox->lineEdit(), QStringLiteral("z"));
    QCOMPARE(modelBox->text(), QStringLiteral("Zoom Modem 56k"));
    QTest::keyClick(modelBox->completer()->popup(), Qt::Key_Escape);
    QTRY_COMPARE(config.modemModel(), QStringLiteral("Zoom Modem 56k"));
    // Reads the file itself, since the window showing the new model does not prove that it was
    // written.
    QFile ini(w.f.windowsDir.path() + QStringLiteral("/pager.ini"));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    QVERIFY(text.contains("ModemModel=Zoom Modem 56k"));
    QVERIFY(text.contains("ModemInitString=AT&F~"));
}

// BitBtn3 is never clicked here, so the deletions happen with editing locked. Alt+D and the
// navigator ask different questions, "Delete Record?" and "Delete record?", and are confirmed by
// Yes and OK.
void ModInitFormTest::deleteAsksFirstAlsoWhileReadOnly()
{
    ModemsWindow w(QStringLiteral("Hayes Optima"));
    TModInitForm *window = w.open();
    QVERIFY(window);
    // The answer is queued before the key, because the box is raised and answered while the key is
    // being handled.
    w.f.boxes.queueAnswer(db::BoxButton::Cancel);
    QTest::keyClick(window, Qt::Key_D, Qt::AltModifier);
    QCOMPARE(w.f.boxes.lastText(), QStringLiteral("Delete Record?"));
    QCOMPARE(w.storedInit(QStringLiteral("Hayes Optima")), QStringLiteral("ATZ~"));
    w.f.boxes.queueAnswer(db::BoxButton::Yes);
    QTest::keyClick(window, Qt::Key_D, Qt::AltModifier);
    QCOMPARE(w.storedInit(QStringLiteral("Hayes Optima")), QStringLiteral("<none>"));
    w.f.boxes.queueAnswer(db::BoxButton::Ok);
    window->editBar()->click(db::TDBNavigator::Delete);
    QCOMPARE(w.f.boxes.lastText(), QStringLiteral("Delete record?"));
    // Two questions from Alt+D and one from the navigator: no step asked twice or raised a further
    // box.
    QCOMPARE(w.f.boxes.shown().size(), 3);
}

QTEST_MAIN(ModInitFormTest)
#include "ModInitFormTest.moc"
