/*
 * Binds one table of paging services to a grid of names, four edits and two navigator bars, all
 * through DataSource1, so they share one current record. Activation opens the table and goes to
 * its first record; closeEvent closes it again. Leaving the speed or block length edit can itself
 * write and post the record through raiseToFloor. The table's own signals recase the name before a
 * post and move the focus before an insert.
 */
#include "app/forms/PagerCompForm.h"

#include "app/data/TableLayouts.h"
#include "app/forms/FieldExit.h"
#include "app/forms/FormChrome.h"
#include "app/forms/HiddenShortcut.h"
#include "app/forms/MessageBoxes.h"
#include "app/forms/PlaceholderControl.h"
#include "app/forms/ProgramDataSets.h"
#include "app/forms/TDBEditr.h"
#include "app/forms/TextRoutines.h"
#include "app/help/HelpTopics.h"
#include "platform/db/TDBNavigator.h"
#include "platform/db/TField.h"
#include "platform/db/TwwDBGrid.h"
#include "platform/help/HelpViewer.h"
#include "platform/help/HelpWindow.h"
#include "ui_PagerCompForm.h"

#include <QCloseEvent>

using tellwave::data::TableId;
namespace FieldName = tellwave::data::FieldName;
namespace TagName = tellwave::data::TagName;

namespace
{

constexpr int NameWidth = 30;
// The least line speed and block length a service can be given here.
constexpr int SpeedFloor = 300;
constexpr int BlockFloor = 80;

// The speed as a whole number; a text that is not one (a leading "N" included) counts as 1.
int speedValue(const QString &text)
{
    bool whole = false;
    const int speed = text.toInt(&whole, 10);
    return whole ? speed : 1;
}

} // namespace

// Table1 is declared ahead of context_ in the class and so is built first; that is why it takes
// its environment from the parameter, not from the member. The context's env and boxes are
// dereferenced here and must not be null.
TPagerCompForm::TPagerCompForm(WindowContext &context, QWidget *parent)
    : QMainWindow(parent), Table1(*context.env), context_(context), ui_(new Ui::TPagerCompForm),
      activation_(*this, [this] { FormActivate(); })
{
    ui_->setupUi(this);
    ApplyFormChrome(*this, {QSize(482, 247)});

    SetUpDataSet(Table1, &DataSource1, TableId::Services, TagName::ServicesByName);
    Table1.fieldByName(QLatin1String(FieldName::PAGERCOMP))
        ->setEditMask(QStringLiteral("cccccccccccccccccccccccccccccc;0; "));
    connect(&Table1, &db::TwwTable::beforeInsert, this, &TPagerCompForm::Table1BeforeInsert);
    connect(&Table1, &db::TwwTable::beforePost, this, &TPagerCompForm::Table1BeforePost);

    db::BoxService &boxes = *context.boxes;
    wwDBGrid1 = PlaceGrid(ui_->wwDBGrid1, boxes);
    wwDBGrid1->setDataSource(&DataSource1);
    wwDBGrid1->setColumns(
        {{QLatin1String(FieldName::PAGERCOMP), QStringLiteral("PAGERCOMP"), NameWidth}});
    wwDBGrid1->setReadOnly(false);
    wwDBGrid1->setCancelOnExit(true);
    DBNavigator1 = PlaceNavigator(ui_->DBNavigator1, boxes,
                                  db::TDBNavigator::First | db::TDBNavigator::Prior |
                                      db::TDBNavigator::Next | db::TDBNavigator::Last);
    DBNavigator1->setDataSource(&DataSource1);
    DBNavigator2 = PlaceNavigator(ui_->DBNavigator2, boxes,
                                  db::TDBNavigator::Insert | db::TDBNavigator::Delete |
                                      db::TDBNavigator::Post | db::TDBNavigator::Cancel);
    DBNavigator2->setDataSource(&DataSource1);

    const std::pair<TDBEditr *, const char *> edits[] = {
        {ui_->DBEditr2, FieldName::HOST_TEL},
        {ui_->DBEditr3, FieldName::HOST_SPEED},
        {ui_->host_chars, FieldName::HOST_CHARS},
        {ui_->host_passw, FieldName::HOST_PASSW},
    };
    for (const auto &[edit, field] : edits) {
        edit->setDataSource(&DataSource1);
        edit->setDataField(QLatin1String(field));
        edit->setStyleSheet(QStringLiteral("font-weight: bold; color: black;"));
    }
    // A secret: shown as mask characters only.
    ui_->host_passw->setUpperCase(true);
    ui_->host_passw->setPasswordDisplay(true);
    ConnectFieldExit(*ui_->DBEditr3, [this] { DBEditr3Exit(); });
    ConnectFieldExit(*ui_->host_chars, [this] { host_charsExit(); });

    // Alt+X belongs to the menu item; the Exit button only shows its letter.
    ui_->BitBtn2->setShortcut(QKeySequence());
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &TPagerCompForm::BitBtn1Click);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &QWidget::close);
    connect(ui_->Exit1, &QAction::triggered, this, &QWidget::close);
    connect(ui_->Help1, &QAction::triggered, this, &TPagerCompForm::Help1Click);
    AddHiddenShortcut(*this, QKeySequence(Qt::ALT | Qt::Key_A), [this] { Add1Click(); });
    AddHiddenShortcut(*this, QKeySequence(Qt::ALT | Qt::Key_D), [this] { Delete1Click(); });
    AddHiddenShortcut(*this, QKeySequence(Qt::ALT | Qt::Key_C), [this] { Cancel1Click(); });
}

TPagerCompForm::~TPagerCompForm()
{
    // Frees only the structure of pointers; the widgets belong to their Qt parents.
    delete ui_;
}

void TPagerCompForm::FormActivate()
{
    // A failed open skips the refresh, and a failure of either leaves the cursor where it is.
    if (!Table1.open() || !Table1.refresh())
        return;
    Table1.first();
}

void TPagerCompForm::FormClose()
{
    Table1.close();
}

void TPagerCompForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
}

// Editing is started first, so the post is attempted even when nothing was typed. If either step
// fails the window stays open on the record.
void TPagerCompForm::BitBtn1Click()
{
    if (!Table1.edit())
        return;
    if (Table1.post())
        close();
}

void TPagerCompForm::Help1Click()
{
    context_.help->showTopic(QString(tellwave::helptopic::PagerCompany));
}

void TPagerCompForm::Add1Click()
{
    Table1.append();
}

void TPagerCompForm::Delete1Click()
{
    ConfirmAndDelete(*context_.boxes, Table1);
}

void TPagerCompForm::Cancel1Click()
{
    Table1.cancel();
}

// A field holding "N2400" is read as 1, which is below 300, so it becomes 300; "1200" is left
// alone. An empty field also counts as 1.
void TPagerCompForm::DBEditr3Exit()
{
    const db::TField *speed = Table1.findField(QLatin1String(FieldName::HOST_SPEED));
    if (speed != nullptr && speedValue(speed->asString()) < SpeedFloor)
        raiseToFloor(FieldName::HOST_SPEED, SpeedFloor);
}

// A block length of 79 becomes 80, while 80 itself passes.
void TPagerCompForm::host_charsExit()
{
    const db::TField *chars = Table1.findField(QLatin1String(FieldName::HOST_CHARS));
    if (chars != nullptr && chars->asInteger() < BlockFloor)
        raiseToFloor(FieldName::HOST_CHARS, BlockFloor);
}

// The check on Insert lets the first service of an empty table be corrected while it is still
// being entered. The post covers the whole record, not just this field, and goes through
// Table1BeforePost, so the name is recased too.
void TPagerCompForm::raiseToFloor(const char *fieldName, int floor)
{
    // With no service shown there is nothing to mend: passing through the field of an empty
    // table must not make a nameless service.
    if (Table1.isEmpty() && Table1.state() != db::DataSetState::Insert)
        return;
    if (!Table1.edit())
        return;
    Table1.fieldByName(QLatin1String(fieldName))->setAsInteger(floor);
    Table1.post();
}

// Hangs on the table's beforePost signal, so the name is recased whichever way the post was
// started: the BitBtn1 button, the navigator bar or a floor correction.
void TPagerCompForm::Table1BeforePost()
{
    db::TField *name = Table1.fieldByName(QLatin1String(FieldName::PAGERCOMP));
    name->setAsString(ProperCase(name->asString()));
}

void TPagerCompForm::Table1BeforeInsert()
{
    // The grid is the one control here bound to the name field, so entry of a new service begins
    // with its name.
    wwDBGrid1->setFocus();
}
