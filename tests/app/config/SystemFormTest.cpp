// The configuration window against a real "pager.ini" in a temporary Windows directory and a real
// modems table in a temporary working directory.

#include "app/forms/SystemForm.h"

#include "../data/DataTestSupport.h"
#include "WindowFixture.h"
#include "app/data/CreateDatabase.h"
#include "app/data/TableLayouts.h"
#include "app/help/HelpFile.h"
#include "platform/db/TwwDBLookupCombo.h"
#include "platform/help/HelpWindow.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>
#include <memory>

using namespace tellwave;

namespace
{

QString iniPath(const test::ScratchWindowsDirectory &windir)
{
    return windir.filePath(QStringLiteral("pager.ini"));
}

// A file that cannot be opened gives the same empty result as an empty file. Tests that need to
// tell the two apart ask QFile::exists.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole file. It is closed when the function returns, so the window can read the new
// text straight away.
bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// A modems table holding `models` (name, init string), indexed on its tag.
bool makeModemsTable(std::initializer_list<std::pair<const char *, const char *>> models)
{
    data::test::RecordingHost host;
    if (!data::Create_Modems(host).ready())
        return false;
    // The tables are closed before records are appended to the file directly and its index file is
    // removed.
    host.closeAll();
    for (const auto &[name, init] : models)
        if (!data::test::appendRecord("modems.dbf", {{"MODEMS", name}, {"INITSTR", init}}))
            return false;
    // Records appended behind the index's back: build its tags again over them.
    return QFile::remove(QStringLiteral("modems.cdx")) &&
           data::BuildIndexTags(data::layoutOf(data::TableId::Modems)).ready();
}

// What a first save writes, byte for byte, so the order of the keys and the blank line between the
// sections count too. Three keys are not empty: retries 3, delay 10 and tone dialling as 0.
const QByteArray AllDefaults = "[System]\n"
                               "ComPort=\n"
                               "ModemModel=\n"
                               "ModemInitString=\n"
                               "OutsideLine=\n"
                               "DeliveryRetries=3\n"
                               "DirectMesgDelay=10\n"
                               "PulseDial=0\n"
                               "\n"
                               "[UserInfo]\n"
                               "YourName=\n"
                               "CompanyName=\n"
                               "Address1=\n"
                               "Address2=\n"
                               "CityState=\n"
                               "ZipCode=\n"
                               "OfficeTel=\n"
                               "FaxTel=\n";

// The window's controls are found by their names.
template <class Control> Control *control(const QObject &form, const char *name)
{
    // Searches at any depth and matches type and name together. A miss ends the whole run, so
    // callers use the result without checking it.
    auto *found = form.findChild<Control *>(QLatin1String(name));
    if (found == nullptr)
        qFatal("no control %s", name);
    return found;
}

} // namespace

// Drives the window as an operator would, with keys, clicks and menu actions, and judges it by the
// bytes in "pager.ini" and the message boxes recorded by the fixture. Each form is a local of its
// test, so it is gone before cleanup removes the fixture whose context it was built on.
class TestSystemForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void withoutProfileShowsDefaultsAndCloseWritesEveryKey();
    void storedTextsLoadUncheckedAndForeignKeysSurviveSaves();
    void fieldRulesApplyOnLeavingTheField_data();
    void fieldRulesApplyOnLeavingTheField();
    void everyWayOfClosingSaves_data();
    void everyWayOfClosingSaves();
    void refusedWriteStopsTheSaveWithTheMessage();
    void refusedWriteKeepsTheWindowOpenOnTheOperatorsClose_data();
    void refusedWriteKeepsTheWindowOpenOnTheOperatorsClose();
    void pickingAModelWritesBothKeysAtOnceAndLeavesTheTable();
    void unlistedModelIsShownAndKeptWhenTheListClosesUnpicked();
    void enterMovesOnAndTheModelBoxIsNoTabStop();
    void activationReloadsUnsavedEdits();
    void missingModemsTableIsReportedAndTheRestWorks();
    void menuOpensModemModelsWindowOnceAndHelp();

private:
    std::unique_ptr<TSystemForm> makeForm();
    void showActive(QWidget &window);

    // Scratch working and Windows directories, scripted boxes; no main window.
    std::unique_ptr<WindowFixture> fixture_;
};

void TestSystemForm::init()
{
    fixture_ = std::make_unique<WindowFixture>();
}

void TestSystemForm::cleanup()
{
    fixture_.reset();
}

std::unique_ptr<TSystemForm> TestSystemForm::makeForm()
{
    return std::make_unique<TSystemForm>(fixture_->context());
}

// Focus and key handling need an active window, and the form also reloads its values on
// activation, so showing alone is not enough. A failed QVERIFY is recorded but returns only from
// this helper.
void TestSystemForm::showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// Follows a first run: no file, default values on screen, still no file while the window is open,
// and every key written on closing.
void TestSystemForm::withoutProfileShowsDefaultsAndCloseWritesEveryKey()
{
    // The table may be empty but must exist: without it, showing the window brings an error box,
    // and the last check allows none.
    QVERIFY(makeModemsTable({}));
    auto form = makeForm();
    QCOMPARE(form->windowTitle(), QStringLiteral("System Configuration"));
    auto *comport = control<QComboBox>(*form, "comport");
    QCOMPARE(comport->count(), 4);
    QCOMPARE(comport->itemText(3), QStringLiteral("COM4"));

    showActive(*form);
    QCOMPARE(form->centralWidget()->size(), QSize(545, 345));
    QVERIFY(comport->currentText().isEmpty());
    // Includes ModemModel and ModemInit, two edits that are never visible here; the operator sees
    // the DModemModel box instead.
    for (const char *name :
         {"outsideline", "yourname", "compname", "Address1", "Address2", "CityState", "zipcode",
          "office_tel", "fax_tel", "ModemModel", "ModemInit"})
        QVERIFY2(control<QLineEdit>(*form, name)->text().isEmpty(), name);
    QVERIFY(!control<QLineEdit>(*form, "ModemModel")->isVisible());
    QVERIFY(!control<QLineEdit>(*form, "ModemInit")->isVisible());
    QCOMPARE(form->deliveryRetries(), QStringLiteral("3"));
    QCOMPARE(form->directMesgDelay(), QStringLiteral("10"));
    QVERIFY(!form->pulseDial());
    // Showing the defaults must not write them.
    QVERIFY(!QFile::exists(iniPath(fixture_->windowsDir)));

    form->close();
    QCOMPARE(readFile(iniPath(fixture_->windowsDir)), AllDefaults);
    QCOMPARE(fixture_->boxes.shown().size(), 0);
}

// Values that break the field rules are loaded as they stand, and saving does not repair them
// either: DeliveryRetries is still 0 in the file at the end. The blanks around "Ann" are dropped
// on reading.
void TestSystemForm::storedTextsLoadUncheckedAndForeignKeysSurviveSaves()
{
    QVERIFY(writeFile(iniPath(fixture_->windowsDir),
                      "[System]\nSendMessages=0\nPulseDial=yes\n"
                      "DeliveryRetries=0\nDirectMesgDelay=abc\n"
                      "DetectedComPort=1\n[UserInfo]\nYourName=  Ann  \n"));
    auto form = makeForm();
    // Loaded as stored: the field rules wait until the operator leaves a field.
    QVERIFY(!form->pulseDial());
    QCOMPARE(form->deliveryRetries(), QStringLiteral("0"));
    QCOMPARE(form->directMesgDelay(), QStringLiteral("abc"));
    QCOMPARE(form->yourName(), QStringLiteral("Ann"));

    // Saved twice, so that a save over the form's own output is covered as well.
    control<QAction>(*form, "SaveConfiguration1")->trigger();
    control<QAction>(*form, "SaveConfiguration1")->trigger();
    showActive(*form);
    form->close();
    const QByteArray ini = readFile(iniPath(fixture_->windowsDir));
    // SendMessages is a key the window does not have. It keeps its place at the top, and PulseDial
    // is rewritten in place behind it, from "yes" to 0.
    QVERIFY(ini.startsWith("[System]\nSendMessages=0\nPulseDial=0\n"));
    QVERIFY(ini.contains("\nDetectedComPort=1\n"));
    QVERIFY(ini.contains("\nDeliveryRetries=0\n"));

    // Any other stored text is tone dialling too; only exactly "1" is pulse.
    QVERIFY(writeFile(iniPath(fixture_->windowsDir), "[System]\nPulseDial=1\n"));
    form->ReadPagerIni();
    QVERIFY(form->pulseDial());
    // 11 begins with 1 and is still tone dialling, because the whole text is compared.
    QVERIFY(writeFile(iniPath(fixture_->windowsDir), "[System]\nPulseDial=11\n"));
    form->ReadPagerIni();
    QVERIFY(!form->pulseDial());
}

// The same rules as the plain functions, now through the window, which also turns typed letters
// into capitals. So "abc" stays in the retries field as "ABC", while the delay becomes 10.
void TestSystemForm::fieldRulesApplyOnLeavingTheField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left");

    QTest::newRow("retries 0") << "DeliveryRetries"
                               << "0"
                               << "3";
    QTest::newRow("retries -2") << "DeliveryRetries"
                                << "-2"
                                << "3";
    QTest::newRow("retries abc") << "DeliveryRetries"
                                 << "abc"
                                 << "ABC";
    QTest::newRow("retries 5") << "DeliveryRetries"
                               << "5"
                               << "5";
    QTest::newRow("delay abc") << "DirectMesgDelay"
                               << "abc"
                               << "10";
    QTest::newRow("delay empty") << "DirectMesgDelay"
                                 << ""
                                 << "10";
    QTest::newRow("delay 3") << "DirectMesgDelay"
                             << "3"
                             << "10";
    QTest::newRow("delay 4") << "DirectMesgDelay"
                             << "4"
                             << "4";
}

// The text is typed key by key rather than set, and the field is left with Tab, since the rule
// hangs on leaving the field. In the row with an empty text, Backspace alone does the work.
void TestSystemForm::fieldRulesApplyOnLeavingTheField()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, left);

    QVERIFY(makeModemsTable({}));
    auto form = makeForm();
    showActive(*form);
    auto *edit = form->findChild<QLineEdit *>(field);
    QVERIFY(edit);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, typed);
    // Before the field is left only the capitals have been applied; a typed 0 is still 0 here.
    QCOMPARE(edit->text(), typed.toUpper());
    QTest::keyClick(edit, Qt::Key_Tab);
    QVERIFY(!edit->hasFocus());
    QCOMPARE(edit->text(), left);
    // The text is corrected without a message.
    QCOMPARE(fixture_->boxes.shown().size(), 0);
}

// The way is a key sequence if it starts with "Alt+", a plain close if it is empty, and otherwise
// the name of a button or a menu action. Only the menu's save leaves the window open.
void TestSystemForm::everyWayOfClosingSaves_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("staysOpen");

    // Alt+S and Alt+X belong to the menu, not to the buttons with the same letters.
    QTest::newRow("Save Configuration, Alt+S") << "Alt+S" << true;
    QTest::newRow("Save button") << "BitBtn1" << false;
    QTest::newRow("Exit button") << "BitBtn2" << false;
    QTest::newRow("Exit menu") << "Exit1" << false;
    QTest::newRow("Exit menu, Alt+X") << "Alt+X" << false;
    QTest::newRow("system menu") << "" << false;
}

void TestSystemForm::everyWayOfClosingSaves()
{
    QFETCH(QString, way);
    QFETCH(bool, staysOpen);

    QVERIFY(makeModemsTable({}));
    auto form = makeForm();
    showActive(*form);
    // The file does not exist yet, so finding this 9 in it later shows that the tested way has
    // saved.
    control<QLineEdit>(*form, "outsideline")->setText(QStringLiteral("9"));
    if (way.isEmpty())
        form->close();
    else if (way.startsWith(QLatin1String("Alt+")))
        QTest::keySequence(form.get(), QKeySequence(way));
    else if (auto *button = form->findChild<QPushButton *>(way))
        QTest::mouseClick(button, Qt::LeftButton);
    else
        form->findChild<QAction *>(way)->trigger();

    QCOMPARE(form->isVisible(), staysOpen);
    QVERIFY(readFile(iniPath(fixture_->windowsDir)).contains("\nOutsideLine=9\n"));
    // Closing releases the modems table; staying open keeps it.
    QCOMPARE(form->ModemLookT.isActive(), staysOpen);
}

// The form is never shown, so the absent modems table brings no box of its own and the one box
// counted is the refusal's.
void TestSystemForm::refusedWriteStopsTheSaveWithTheMessage()
{
    auto form = makeForm();
    // A line break cannot stand in a profile entry, so the third key is refused.
    form->setModemInit(QStringLiteral("AT\nZ"));
    QVERIFY(!form->SavePagerIni());
    QCOMPARE(fixture_->boxes.shown().size(), 1);
    QCOMPARE(fixture_->boxes.shown().front().kind, db::BoxKind::Error);
    QCOMPARE(fixture_->boxes.lastText(), QStringLiteral("Unable to write to pager.ini"));
    // Keys are written one after another and the save stops at the first refusal. What was written
    // before it, here ComPort and ModemModel, stays in the file.
    QCOMPARE(readFile(iniPath(fixture_->windowsDir)),
             QByteArray("[System]\nComPort=\nModemModel=\n"));
}

void TestSystemForm::refusedWriteKeepsTheWindowOpenOnTheOperatorsClose_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Save button") << "BitBtn1";
    QTest::newRow("Exit button") << "BitBtn2";
    QTest::newRow("Exit menu") << "Exit1";
}

// Three steps: a refused save keeps the window open, the same way out works once the text is
// corrected, and a plain close goes through even when the save is refused.
void TestSystemForm::refusedWriteKeepsTheWindowOpenOnTheOperatorsClose()
{
    QFETCH(QString, way);
    // Looks for a button first and takes the name as a menu action if there is none. It is used
    // twice, so both attempts take exactly the same way.
    const auto closeThatWay = [&](TSystemForm &form) {
        if (auto *button = form.findChild<QPushButton *>(way))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            form.findChild<QAction *>(way)->trigger();
    };

    QVERIFY(makeModemsTable({}));
    auto form = makeForm();
    showActive(*form);
    control<QLineEdit>(*form, "outsideline")->setText(QStringLiteral("9"));
    form->setModemInit(QStringLiteral("AT\nZ"));
    closeThatWay(*form);
    QCOMPARE(fixture_->boxes.shown().size(), 1);
    QCOMPARE(fixture_->boxes.lastText(), QStringLiteral("Unable to write to pager.ini"));
    QVERIFY(form->isVisible());
    // The refusal must not cost the operator the other edits, which are neither reloaded nor
    // cleared.
    QCOMPARE(control<QLineEdit>(*form, "outsideline")->text(), QStringLiteral("9"));

    form->setModemInit(QStringLiteral("ATZ"));
    closeThatWay(*form);
    QVERIFY(!form->isVisible());
    QVERIFY(readFile(iniPath(fixture_->windowsDir)).contains("\nOutsideLine=9\n"));

    // The end of the run closes it even when the save is refused.
    showActive(*form);
    form->setModemInit(QStringLiteral("AT\nZ"));
    // Goes to the window directly, not through a button or the Exit menu, and is therefore not
    // held back by the refused save.
    form->close();
    QVERIFY(!form->isVisible());
}

// A model is chosen twice, first by typing and then from the list. Each time its name and init
// string must go to the file at once, without a save, and the modems table must come out
// unchanged.
void TestSystemForm::pickingAModelWritesBothKeysAtOnceAndLeavesTheTable()
{
    // Appended out of alphabetical order, so finding "Hayes Accura" first in the box shows that
    // the list follows the index and not the order of the records.
    QVERIFY(makeModemsTable({{"US Robotics Sportster", "AT&F~ATE0"},
                             {"Hayes Optima", "ATZ~"},
                             {"Hayes Accura", "AT&F1~"}}));
    QVERIFY(writeFile(iniPath(fixture_->windowsDir),
                      "[System]\nModemModel=Hayes Optima\nModemInitString=OLD\n"));
    const QStringList tableFiles = data::test::tableFiles(data::layoutOf(data::TableId::Modems));
    // Taken before the form opens the table and compared after it has closed, so anything written
    // while opening or releasing the table would show as well.
    const auto before = data::test::snapshot(tableFiles);

    auto form = makeForm();
    showActive(*form);
    db::TwwDBLookupCombo *box = control<db::TwwDBLookupCombo>(*form, "DModemModel");
    QCOMPARE(box->text(), QStringLiteral("Hayes Optima"));
    QCOMPARE(box->count(), 3);
    QCOMPARE(box->itemText(0), QStringLiteral("Hayes Accura")); // in tag order

    // Typing opens the list, a lower-case first letter becoming upper case; the model standing in
    // the box when the list closes is the one chosen.
    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClick(box->lineEdit(), Qt::Key_U, Qt::NoModifier);
    QCOMPARE(box->text(), QStringLiteral("US Robotics Sportster"));
    QVERIFY(box->isListShown());
    // Goes to the popup, which has the keyboard while the list is open. Even Escape counts as
    // closing the list, so the completed name is taken as chosen.
    QTest::keyClick(box->completer()->popup(), Qt::Key_Escape);
    QTRY_COMPARE(form->modemModel(), QStringLiteral("US Robotics Sportster"));
    QCOMPARE(form->modemInit(), QStringLiteral("AT&F~ATE0"));
    // In the file before any Save.
    QByteArray ini = readFile(iniPath(fixture_->windowsDir));
    QVERIFY(ini.contains("ModemModel=US Robotics Sportster\n"));
    QVERIFY(ini.contains("ModemInitString=AT&F~ATE0\n"));
    // The file had no ComPort key, and a full save would have added one. The pick writes its own
    // two keys only.
    QVERIFY(!ini.contains("ComPort"));

    // Picking from the list by choice, after a visit to the modem models window.
    control<QAction>(*form, "ModemInitialization1")->trigger();
    showActive(*form);
    box->showPopup();
    // Emitted by hand in place of a click on the first entry, "Hayes Accura", whose init string is
    // "AT&F1~". The list is open at that moment and is closed afterwards, as with a real pick.
    emit box->activated(0);
    box->hidePopup();
    QTRY_COMPARE(form->modemInit(), QStringLiteral("AT&F1~"));
    QVERIFY(readFile(iniPath(fixture_->windowsDir)).contains("ModemInitString=AT&F1~\n"));

    form->close();
    QCOMPARE(data::test::snapshot(tableFiles), before);
}

// Closing the list looks up the text standing in the box. If no model has exactly that name, both
// the name and the init string stay as they were.
void TestSystemForm::unlistedModelIsShownAndKeptWhenTheListClosesUnpicked()
{
    // "Hayes" is the beginning of both names, and the first name is the beginning of the second,
    // so a search that matched beginnings would stop at the wrong record.
    QVERIFY(makeModemsTable({{"Hayes Optima", "ATZ~"}, {"Hayes Optima 288", "ATZ4~"}}));
    // A stored name that is only the prefix of a listed one is not that model.
    QVERIFY(writeFile(iniPath(fixture_->windowsDir),
                      "[System]\nModemModel=Hayes\nModemInitString=ATX~\n"));
    auto form = makeForm();
    showActive(*form);
    db::TwwDBLookupCombo *box = control<db::TwwDBLookupCombo>(*form, "DModemModel");
    QCOMPARE(box->text(), QStringLiteral("Hayes"));
    box->showPopup();
    box->hidePopup();
    // Gives any delayed handling its chance before checking that nothing changed. QTRY_COMPARE
    // would not do here, because it would succeed at once on the old values.
    QCoreApplication::processEvents();
    QCOMPARE(box->text(), QStringLiteral("Hayes"));
    QCOMPARE(form->modemModel(), QStringLiteral("Hayes"));
    QCOMPARE(form->modemInit(), QStringLiteral("ATX~"));

    // The second of two names that share a prefix is found by its whole name.
    QVERIFY(writeFile(iniPath(fixture_->windowsDir), "[System]\nModemModel=Hayes Optima 288\n"));
    control<QLineEdit>(*form, "yourname")->setFocus();
    // Another window takes the activation, so the form reloads the changed file when it becomes
    // active again.
    QWidget other;
    showActive(other);
    showActive(*form);
    box->showPopup();
    box->hidePopup();
    QTRY_COMPARE(form->modemInit(), QStringLiteral("ATZ4~"));

    // A name longer than the field, stored by hand, is shown and kept like any unlisted one.
    const QString overlong = QStringLiteral("Hayes Optima 288 ") + QString(60, u'x');
    QVERIFY(writeFile(iniPath(fixture_->windowsDir),
                      "[System]\nModemModel=" + overlong.toLatin1() + "\n"));
    showActive(other);
    showActive(*form);
    QCOMPARE(box->text(), overlong);
    box->showPopup();
    box->hidePopup();
    QCoreApplication::processEvents();
    QCOMPARE(form->modemModel(), overlong);
    QCOMPARE(fixture_->boxes.shown().size(), 0);
}

// Walks through the whole form with Enter, then checks a single step with Tab. In both cases the
// way leads past the model box.
void TestSystemForm::enterMovesOnAndTheModelBoxIsNoTabStop()
{
    QVERIFY(makeModemsTable({{"Hayes Optima", "ATZ~"}}));
    auto form = makeForm();
    showActive(*form);
    // The expected order of focus. DModemModel is left out on purpose: stopping there would make
    // the next comparison fail.
    QList<QWidget *> order;
    for (const char *name : {"comport", "outsideline", "PulseDial", "DeliveryRetries",
                             "DirectMesgDelay", "yourname", "compname", "Address1", "Address2",
                             "CityState", "zipcode", "office_tel", "fax_tel", "BitBtn1"})
        order << control<QWidget>(*form, name);
    order.front()->setFocus();
    for (qsizetype i = 1; i < order.size(); ++i) {
        // The key goes to whichever widget has the focus, as it would for an operator, so a step
        // that went astray is not covered up by the next one. The new focus is waited for, since
        // it need not have moved when keyClick returns.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY2(order[i]->hasFocus(), qPrintable(order[i]->objectName()));
    }
    // Enter on the Save button moves on too, and neither saves nor closes.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    QTRY_VERIFY(control<QWidget>(*form, "BitBtn2")->hasFocus());
    QVERIFY(form->isVisible());
    // A save through the button would have created the file.
    QVERIFY(!QFile::exists(iniPath(fixture_->windowsDir)));

    // Tab skips the model box as well, and Enter types nothing into an edit.
    auto *outsideline = control<QLineEdit>(*form, "outsideline");
    order.front()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(outsideline->hasFocus());
    QTest::keyClick(outsideline, Qt::Key_Return);
    QTRY_VERIFY(control<QWidget>(*form, "PulseDial")->hasFocus());
    QVERIFY(outsideline->text().isEmpty());
}

// The form reads the file again when the operator comes back from another window of the program,
// and an edit that was not saved is then lost. Coming back from a modal box does not count.
void TestSystemForm::activationReloadsUnsavedEdits()
{
    QVERIFY(makeModemsTable({}));
    QVERIFY(writeFile(iniPath(fixture_->windowsDir), "[System]\nOutsideLine=8\n"));
    auto form = makeForm();
    // Stands in for another window of the program, so that the activation can move away from the
    // form and back.
    QWidget mainWindow;
    showActive(mainWindow);
    showActive(*form);
    auto *outsideline = control<QLineEdit>(*form, "outsideline");
    outsideline->setFocus();
    outsideline->selectAll();
    // Typed over the selected 8 and not saved, so from here on the form holds 9 and the file 8.
    QTest::keyClicks(outsideline, QStringLiteral("9"));
    // While the window is open the edit is the configuration.
    QCOMPARE(form->outsideLine(), QStringLiteral("9"));

    // A modal box is no other window of the program: coming back keeps the edit.
    {
        // The inner block destroys the box before the form, its parent, so it is not deleted a
        // second time.
        QDialog box(form.get());
        box.setModal(true);
        showActive(box);
        box.close();
    }
    showActive(*form);
    QCOMPARE(form->outsideLine(), QStringLiteral("9"));

    showActive(mainWindow);
    // Leaving the form changes nothing yet; the reload comes with the return.
    QCOMPARE(form->outsideLine(), QStringLiteral("9"));
    showActive(*form);
    // The 8 comes from the file and replaces the unsaved 9.
    QCOMPARE(form->outsideLine(), QStringLiteral("8"));
}

// No modems table is made here. Showing the window must report that exactly once, and still load
// the profile, show the stored model name without a lookup, and save on closing.
void TestSystemForm::missingModemsTableIsReportedAndTheRestWorks()
{
    QVERIFY(writeFile(iniPath(fixture_->windowsDir),
                      "[System]\nComPort=COM2\nModemModel=Hayes Optima\n"));
    auto form = makeForm();
    showActive(*form);
    QCOMPARE(fixture_->boxes.shown().size(), 1);
    QCOMPARE(fixture_->boxes.shown().front().kind, db::BoxKind::Error);
    QCOMPARE(form->comPort(), QStringLiteral("COM2"));
    QCOMPARE(control<db::TwwDBLookupCombo>(*form, "DModemModel")->text(),
             QStringLiteral("Hayes Optima"));
    form->close();
    QVERIFY(readFile(iniPath(fixture_->windowsDir)).contains("ComPort=COM2\n"));
}

// The first Alt+M creates the modem models window. After it has been closed, the menu shows the
// same window again instead of making another.
void TestSystemForm::menuOpensModemModelsWindowOnceAndHelp()
{
    fixture_->help.setHelpFile(tellwave::helpFilePath());
    QVERIFY(makeModemsTable({}));
    auto form = makeForm();
    showActive(*form);
    int made = 0;
    // Registers a plain window under the name the form asks for and counts how often it is made.
    // This must happen before the first Alt+M.
    fixture_->windows.add(QStringLiteral("TModInitForm"), [&made](WindowContext &, QWidget *) {
        ++made;
        return new QWidget(nullptr, Qt::Window);
    });
    QVERIFY(!form->modemWindow());
    QTest::keyClick(form.get(), Qt::Key_M, Qt::AltModifier);
    QWidget *first = form->modemWindow();
    QVERIFY(first && first->isVisible());
    // Closing a plain widget only hides it, so the pointer stays valid for the comparison below.
    first->close();
    control<QAction>(*form, "ModemInitialization1")->trigger();
    QCOMPARE(form->modemWindow(), first);
    QVERIFY(first->isVisible());
    QCOMPARE(made, 1);

    QTest::keyClick(form.get(), Qt::Key_H, Qt::AltModifier);
    QVERIFY(fixture_->help.window() && fixture_->help.window()->isVisible());
    fixture_->help.quit();
}

// Widgets need a full QApplication, and many of these tests need a platform on which a window can
// become active and take the focus.
QTEST_MAIN(TestSystemForm)
#include "SystemFormTest.moc"
