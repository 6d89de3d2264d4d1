/*
 * Runs the users window over two tables: the users, edited through the grid and the bound
 * controls, and the paging services, which fill the service box. The constructor wires tables,
 * controls, signals and shortcuts once; activation then opens and refreshes both tables, and
 * closing the window closes them again. The grid, both navigator bars, the pager id field and the
 * service box share the source UsersS, so they all follow one current user. Inserts and posts on
 * UsersT pass through handlers here, which move the focus and recase the name.
 */
#include "app/forms/UsersForm.h"

#include "app/data/TableLayouts.h"
#include "app/forms/FormChrome.h"
#include "app/forms/HiddenShortcut.h"
#include "app/forms/LookupKeyRule.h"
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
#include "ui_UsersForm.h"

#include <QCloseEvent>

using tellwave::data::TableId;
namespace FieldName = tellwave::data::FieldName;
namespace TagName = tellwave::data::TagName;

namespace
{

constexpr int NameWidth = 30;

} // namespace

TUsersForm::TUsersForm(WindowContext &context, QWidget *parent)
    : QMainWindow(parent), UsersT(*context.env), wwTable2(*context.env), context_(context),
      ui_(new Ui::TUsersForm), activation_(*this, [this] { FormActivate(); })
{
    ui_->setupUi(this);
    ApplyFormChrome(*this, {QSize(512, 250)});

    SetUpDataSet(UsersT, &UsersS, TableId::Users, TagName::UsersByName);
    db::TField *name = UsersT.fieldByName(QLatin1String(FieldName::USERNAME));
    name->setDisplayLabel(QStringLiteral("User Name"));
    name->setRequired(true);
    name->setEditMask(QStringLiteral("cccccccccccccccccccccccccccccc;0; "));
    SetUpDataSet(wwTable2, &wwDataSource2, TableId::Services, TagName::ServicesByName);
    // Connected to the table rather than to a button, so the handlers do not depend on which
    // control or shortcut starts the insert or post.
    connect(&UsersT, &db::TwwTable::beforeInsert, this, &TUsersForm::UsersTBeforeInsert);
    connect(&UsersT, &db::TwwTable::beforePost, this, &TUsersForm::UsersTBeforePost);

    db::BoxService &boxes = *context.boxes;
    wwDBGrid1 = PlaceGrid(ui_->wwDBGrid1, boxes);
    wwDBGrid1->setDataSource(&UsersS);
    wwDBGrid1->setColumns(
        {{QLatin1String(FieldName::USERNAME), QStringLiteral("User Name"), NameWidth}});
    // New and changed names are typed straight into the grid, whose one column is the user name.
    wwDBGrid1->setReadOnly(false);
    DBNavigator2 = PlaceNavigator(ui_->DBNavigator2, boxes,
                                  db::TDBNavigator::First | db::TDBNavigator::Prior |
                                      db::TDBNavigator::Next | db::TDBNavigator::Last);
    DBNavigator2->setDataSource(&UsersS);
    DBNavigator3 = PlaceNavigator(ui_->DBNavigator3, boxes,
                                  db::TDBNavigator::Insert | db::TDBNavigator::Delete |
                                      db::TDBNavigator::Post | db::TDBNavigator::Cancel);
    DBNavigator3->setDataSource(&UsersS);

    ui_->DBEditr3->setDataSource(&UsersS);
    ui_->DBEditr3->setDataField(QLatin1String(FieldName::PAGER_ID));
    ui_->DBEditr3->setUpperCase(true);

    db::TwwDBLookupCombo *service = ui_->wwDBLookupCombo1;
    // PAGERCOMP is used on both sides: the list is looked up by that field in the services table,
    // and the choice goes into the field of the same name in the current user's record.
    service->setLookupTable(&wwTable2);
    service->setLookupField(QLatin1String(FieldName::PAGERCOMP));
    service->setDataSource(&UsersS);
    service->setDataField(QLatin1String(FieldName::PAGERCOMP));
    // wwDBLookupCombo1KeyPress.
    InstallLookupKeyRule(*service);

    // Alt+S and Alt+X belong to the menu items; the buttons only show their letters.
    ui_->BitBtn1->setShortcut(QKeySequence());
    ui_->BitBtn2->setShortcut(QKeySequence());
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &TUsersForm::BitBtn1Click);
    // The button and the menu item both go through close(), so closeEvent closes the tables on
    // either route.
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &QWidget::close);
    connect(ui_->Exit1, &QAction::triggered, this, &QWidget::close);
    connect(ui_->Help1, &QAction::triggered, this, &TUsersForm::Help1Click);
    AddHiddenShortcut(*this, QKeySequence(Qt::ALT | Qt::Key_S), [this] { BitBtn1Click(); });
    AddHiddenShortcut(*this, QKeySequence(Qt::ALT | Qt::Key_A), [this] { Add2Click(); });
    AddHiddenShortcut(*this, QKeySequence(Qt::ALT | Qt::Key_D), [this] { Del1Click(); });
    AddHiddenShortcut(*this, QKeySequence(Qt::ALT | Qt::Key_C), [this] { Cancel1Click(); });
}

TUsersForm::~TUsersForm()
{
    // Frees the generated holder of control pointers; the controls themselves are children of the
    // window and go with it.
    delete ui_;
}

void TUsersForm::FormActivate()
{
    // A table still open from an earlier activation is not opened again. If either table fails to
    // open, the handler stops there, before any refresh or move.
    if (!UsersT.isActive() && !UsersT.open())
        return;
    if (!wwTable2.isActive() && !wwTable2.open())
        return;
    // A user being edited is posted on the way; when that post is refused the record stays in
    // editing, as the operator left it.
    if (!UsersT.refresh() || !wwTable2.refresh())
        return;
    // Reached on every activation that gets through both refreshes, so coming back to the window
    // puts the operator on the first user again, not on the one last shown.
    UsersT.first();
}

void TUsersForm::FormClose()
{
    UsersT.close();
    wwTable2.close();
}

void TUsersForm::closeEvent(QCloseEvent *event)
{
    // The tables are closed before the close is accepted; the next activation finds them inactive
    // and reopens them.
    FormClose();
    event->accept();
}

void TUsersForm::BitBtn1Click()
{
    // The window closes only after a successful post. If the edit or the post is refused, it stays
    // open with the operator's entry still there to correct.
    if (!UsersT.edit())
        return;
    if (UsersT.post())
        close();
}

void TUsersForm::Help1Click()
{
    context_.help->showTopic(QString(tellwave::helptopic::Users));
}

void TUsersForm::Add2Click()
{
    UsersT.append();
}

void TUsersForm::Del1Click()
{
    ConfirmAndDelete(*context_.boxes, UsersT);
}

void TUsersForm::Cancel1Click()
{
    UsersT.cancel();
}

void TUsersForm::UsersTBeforeInsert()
{
    // Runs before the new record exists, so the focus is already on the name column when it
    // appears.
    wwDBGrid1->setFocus();
}

void TUsersForm::UsersTBeforePost()
{
    // Recases the name as part of the post, so the stored text can differ from what was typed:
    // "ann lee" becomes "Ann Lee", but "mary jo" becomes "Mary jo", since a last word of two
    // letters is left alone.
    db::TField *name = UsersT.fieldByName(QLatin1String(FieldName::USERNAME));
    name->setAsString(ProperCase(name->asString()));
}
