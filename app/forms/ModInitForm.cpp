/*
 * Edits the modem table through two cursors on it: ModemInitT feeds the edit boxes and navigators,
 * ModemLookT the lookup box. A choice in the lookup box moves the edit cursor to the same record.
 * FormActivate opens and refreshes both cursors and goes to the configured model, and closing the
 * window closes them. Typing does not start an edit until BitBtn2Click allows it, and a completed
 * post withdraws that again.
 */
#include "app/forms/ModInitForm.h"

#include "app/data/TableLayouts.h"
#include "app/forms/FormChrome.h"
#include "app/forms/HiddenShortcut.h"
#include "app/forms/KeyPreview.h"
#include "app/forms/LookupKeyRule.h"
#include "app/forms/MessageBoxes.h"
#include "app/forms/NavigateByKey.h"
#include "app/forms/PlaceholderControl.h"
#include "app/forms/ProgramDataSets.h"
#include "app/forms/SystemForm.h"
#include "app/forms/TDBEditr.h"
#include "app/forms/TextRoutines.h"
#include "app/help/HelpTopics.h"
#include "platform/db/TDBNavigator.h"
#include "platform/db/TField.h"
#include "platform/help/HelpViewer.h"
#include "platform/help/HelpWindow.h"
#include "ui_ModInitForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

using tellwave::data::TableId;
namespace FieldName = tellwave::data::FieldName;
namespace TagName = tellwave::data::TagName;

TModInitForm::TModInitForm(WindowContext &context, QWidget *parent)
    : QMainWindow(parent), ModemInitT(*context.env), ModemLookT(*context.env), context_(context),
      ui_(new Ui::TModInitForm), ModemInitApollo(&ModemInitS),
      activation_(*this, [this] { FormActivate(); })
{
    ui_->setupUi(this);
    ApplyFormChrome(*this, {QSize(492, 215)});

    // The two cursors name the one tag differently; tag names are matched regardless of case.
    SetUpDataSet(ModemInitT, &ModemInitS, TableId::Modems, "modems");
    // Keeps a stray key in a bound box from changing a modem record; BitBtn2Click lifts this.
    ModemInitS.setAutoEdit(false);
    SetUpDataSet(ModemLookT, &ModemLookS, TableId::Modems, TagName::ModemsByName);
    db::TField *listed = ModemLookT.fieldByName(QLatin1String(FieldName::MODEMS));
    // The mask below raises the first character to upper case and takes up to 39 more in either
    // case, so a name has at most 40.
    listed->setDisplayLabel(QStringLiteral("Modem Model"));
    listed->setEditMask(QStringLiteral(">c<>") + QString(39, QLatin1Char('c')) +
                        QStringLiteral(";0; "));
    connect(&ModemInitT, &db::TwwTable::beforeInsert, this, &TModInitForm::ModemInitTBeforeInsert);
    connect(&ModemLookT, &db::TwwTable::beforeInsert, this, &TModInitForm::ModemLookTBeforeInsert);
    connect(&ModemInitT, &db::TwwTable::beforePost, this, &TModInitForm::ModemInitTBeforePost);
    connect(&ModemInitT, &db::TwwTable::afterPost, this, &TModInitForm::ModemInitTAfterPost);

    db::TwwDBLookupCombo *lookup = ui_->wwDBLookupCombo1;
    lookup->setLookupTable(&ModemLookT);
    lookup->setLookupField(QLatin1String(FieldName::MODEMS));
    lookup->setListOnly(true);
    // wwDBLookupCombo1KeyPress.
    InstallLookupKeyRule(*lookup);
    connect(lookup, &db::TwwDBLookupCombo::change, this, &TModInitForm::wwDBLookupCombo1Change);

    ui_->DBEdit1->setDataSource(&ModemInitS);
    ui_->DBEdit1->setDataField(QLatin1String(FieldName::MODEMS));
    ui_->DBEditr2->setDataSource(&ModemInitS);
    ui_->DBEditr2->setDataField(QLatin1String(FieldName::INITSTR));
    ui_->DBEditr2->setUpperCase(true);

    db::BoxService &boxes = *context.boxes;
    // The two navigators share one data source: the first only moves between records, the second
    // changes the record that the first has reached.
    DBNavigator1 = PlaceNavigator(ui_->DBNavigator1, boxes,
                                  db::TDBNavigator::First | db::TDBNavigator::Prior |
                                      db::TDBNavigator::Next | db::TDBNavigator::Last);
    DBNavigator1->setDataSource(&ModemInitS);
    DBNavigator2 = PlaceNavigator(ui_->DBNavigator2, boxes,
                                  db::TDBNavigator::Insert | db::TDBNavigator::Delete |
                                      db::TDBNavigator::Post | db::TDBNavigator::Cancel);
    DBNavigator2->setDataSource(&ModemInitS);

    // Alt+X belongs to the menu item; the Exit button only shows its letter.
    ui_->BitBtn2->setShortcut(QKeySequence());
    // Button and handler names do not pair up: the button BitBtn3 runs BitBtn2Click, while the
    // button BitBtn2 closes the window.
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &TModInitForm::BitBtn1Click);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &QWidget::close);
    connect(ui_->BitBtn3, &QPushButton::clicked, this, &TModInitForm::BitBtn2Click);
    connect(ui_->Exit1, &QAction::triggered, this, &TModInitForm::Exit);
    connect(ui_->Help1, &QAction::triggered, this, &TModInitForm::Help1Click);
    AddHiddenShortcut(*this, QKeySequence(Qt::ALT | Qt::Key_A), [this] { Add1Click(); });
    AddHiddenShortcut(*this, QKeySequence(Qt::ALT | Qt::Key_D), [this] { Delete1Click(); });
    AddHiddenShortcut(*this, QKeySequence(Qt::ALT | Qt::Key_C), [this] { Cancel1Click(); });

    // The window sees every key before its controls do.
    InstallKeyPreview(*this, [this](QChar key) { return FormKeyPress(key); });
    // Key releases go to whichever control has the focus, so the filter sits on the application;
    // eventFilter narrows them down to this window.
    qApp->installEventFilter(this);
}

TModInitForm::~TModInitForm()
{
    delete ui_;
}

void TModInitForm::FormActivate()
{
    // FormClose closes both tables, so they are opened anew when the window is used again. If
    // either fails to open, the positioning below is skipped.
    if (!ModemInitT.open() || !ModemLookT.open())
        return;
    if (!ModemLookT.refresh() || !ModemInitT.refresh() || !ModemInitT.first())
        return;
    // Opens on the configured model; without one of exactly that name, on the first model.
    const QString configured =
        context_.systemForm != nullptr ? context_.systemForm->modemModel() : QString();
    const db::TField *model = ModemInitT.findField(QLatin1String(FieldName::MODEMS));
    if (configured.isEmpty() || model == nullptr)
        return;
    // A seek can stop at a longer name that merely begins alike: "ABC 1" may land on "ABC 14". The
    // field is therefore read again after the seek, and anything but an exact match, letter case
    // included, goes back to the first record.
    if (ModemInitApollo.seek(configured) == 0 || model->asString() != configured)
        ModemInitT.first();
}

void TModInitForm::FormClose()
{
    ModemInitT.close();
    ModemLookT.close();
}

void TModInitForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
}

void TModInitForm::BitBtn1Click()
{
    // A post needs a record in edit state, so one is started even if nothing was typed. The window
    // closes only when the post succeeds; otherwise it stays open with the record still showing.
    if (!ModemInitT.edit())
        return;
    if (ModemInitT.post())
        close();
}

void TModInitForm::BitBtn2Click()
{
    // Stays in force until a post completes. Cancel1Click does not reset it, so after a cancel
    // typing can start a new edit.
    ModemInitS.setAutoEdit(true);
}

void TModInitForm::Exit()
{
    close();
}

void TModInitForm::Help1Click()
{
    context_.help->showTopic(QString(tellwave::helptopic::ModemInit));
}

void TModInitForm::Add1Click()
{
    // The append raises beforeInsert, through which the focus moves to the model name box.
    ModemInitT.append();
}

void TModInitForm::Delete1Click()
{
    ConfirmAndDelete(*context_.boxes, ModemInitT);
}

void TModInitForm::Cancel1Click()
{
    ModemInitT.cancel();
}

bool TModInitForm::FormKeyPress(QChar key)
{
    return EnterAsTab(*this, key);
}

void TModInitForm::FormKeyUp(int key)
{
    NavigateByKey(ModemInitT, key);
}

bool TModInitForm::eventFilter(QObject *watched, QEvent *event)
{
    // A release goes first to the control with the focus, then up through its parents; it is
    // taken once, there. Held keys repeat their presses but are released once.
    if (event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QWidget *focus = QApplication::focusWidget();
        // With no focused control the window itself stands in as the first receiver. The test for
        // the active window matters because the filter also sees releases meant for the program's
        // other windows.
        const QObject *first = focus != nullptr ? static_cast<const QObject *>(focus) : this;
        if (watched == first && isActiveWindow() && !key->isAutoRepeat())
            FormKeyUp(key->key());
    }
    // The release is passed on even after it has moved the table, so the focused control still
    // gets it.
    return QMainWindow::eventFilter(watched, event);
}

void TModInitForm::wwDBLookupCombo1Change()
{
    // Both cursors are on the same table, so a record number means the same record in each,
    // whatever their sort order: record 7 in the list is record 7 in the edit boxes. The text can
    // change while the tables are closed or empty, when there is no record to follow.
    if (ModemLookT.isActive() && ModemInitT.isActive() && !ModemLookT.isEmpty())
        ModemInitT.gotoRecord(ModemLookT.recNo());
}

void TModInitForm::ModemInitTBeforeInsert()
{
    ui_->DBEdit1->setFocus();
}

void TModInitForm::ModemLookTBeforeInsert()
{
    ui_->DBEdit1->setFocus();
}

void TModInitForm::ModemInitTBeforePost()
{
    // Runs ahead of every post of this cursor, whether it comes from the button or the navigator,
    // so the name is stored in the form ProperCase gives it.
    db::TField *model = ModemInitT.fieldByName(QLatin1String(FieldName::MODEMS));
    model->setAsString(ProperCase(model->asString()));
}

void TModInitForm::ModemInitTAfterPost()
{
    // Reached only when the post went through; a failed one leaves the boxes open for correction.
    ModemInitS.setAutoEdit(false);
}
