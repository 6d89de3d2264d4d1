#include "app/forms/GroupsF.h"

#include "app/data/TableLayouts.h"
#include "app/forms/FormActivation.h"
#include "app/forms/FormChrome.h"
#include "app/forms/HiddenShortcut.h"
#include "app/forms/MessageBoxes.h"
#include "app/forms/PlaceholderControl.h"
#include "app/forms/ProgramDataSets.h"
#include "app/forms/TextRoutines.h"
#include "app/forms/WindowContext.h"
#include "app/help/HelpTopics.h"
#include "platform/db/ApplicationErrorBox.h"
#include "platform/db/TField.h"
#include "platform/db/TwwDBGrid.h"
#include "platform/help/HelpViewer.h"
#include "platform/help/HelpWindow.h"
#include "ui_GroupsF.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QStyle>

using namespace tellwave;

namespace
{

constexpr int ClientWidth = 568;
constexpr int ClientHeight = 297;
constexpr int GroupColumnWidth = 18;
constexpr int UserColumnWidth = 30;

} // namespace

TGroupsF::TGroupsF(WindowContext &context, QWidget *parent)
    : QMainWindow(parent), GroupsAddT(*context.env), UsersT(*context.env), context_(context),
      ui_(new Ui::TGroupsF)
{
    ui_->setupUi(this);
    ApplyFormChrome(*this, {QSize(ClientWidth, ClientHeight)});
    new FormActivation(*this, [this] { FormActivate(); });

    SetUpDataSet(GroupsAddT, &GroupAddS, data::TableId::Groups, data::TagName::GroupsByName);
    db::TField *group = GroupsAddT.fieldByName(QLatin1String(data::FieldName::GROUP));
    group->setDisplayLabel(QStringLiteral("User Groups"));
    group->setDisplayWidth(GroupColumnWidth);
    group->setEditMask(QStringLiteral("cccccccccccccccc;0;_"));

    SetUpDataSet(UsersT, &UsersS, data::TableId::Users, data::TagName::UsersByName);
    UsersT.fieldByName(QLatin1String(data::FieldName::USERNAME))->setDisplayWidth(UserColumnWidth);

    GroupName = ReplacePlaceholder<db::TwwDBGrid>(ui_->GroupNameArea, *context_.boxes);

    GroupName->setObjectName(QStringLiteral("GroupName"));
    GroupName->setDataSource(&GroupAddS);
    GroupName->setColumns(
        {{QLatin1String(data::FieldName::GROUP), QStringLiteral("User Groups"), GroupColumnWidth}});
    GroupName->setReadOnly(true);
    QFont bold = GroupName->font();
    bold.setBold(true);
    GroupName->setFont(bold);
    wwDBGrid2 = ReplacePlaceholder<db::TwwDBGrid>(ui_->wwDBGrid2Area, *context_.boxes);
    wwDBGrid2->setObjectName(QStringLiteral("wwDBGrid2"));
    wwDBGrid2->setDataSource(&UsersS);
    wwDBGrid2->setColumns(
        {{QLatin1String(data::FieldName::USERNAME), QStringLiteral("USERNAME"), UserColumnWidth}});
    wwDBGrid2->setReadOnly(true);
    wwDBGrid2->setRowSelect(true);
    setTabOrder(GroupName, ui_->BitBtn4);
    setTabOrder(ui_->BitBtn4, ui_->MemberList);
    setTabOrder(ui_->MemberList, wwDBGrid2);
    setTabOrder(wwDBGrid2, ui_->BitBtn2);
    ui_->SpeedButton3->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));

    connect(&GroupAddS, &db::TwwDataSource::dataChange, this, &TGroupsF::GroupAddSDataChange);
    connect(&GroupsAddT, &db::TwwTable::beforeInsert, this, &TGroupsF::makeGroupNameEditable);
    connect(&GroupsAddT, &db::TwwTable::beforeEdit, this, &TGroupsF::makeGroupNameEditable);
    connect(&GroupsAddT, &db::TwwTable::beforeDelete, this, &TGroupsF::makeGroupNameEditable);
    connect(&GroupsAddT, &db::TwwTable::beforePost, this, &TGroupsF::GroupsAddTBeforePost);
    connect(&GroupsAddT, &db::TwwTable::afterPost, this, &TGroupsF::GroupsAddTAfterPost);

    connect(ui_->BitBtn4, &QPushButton::clicked, this, &TGroupsF::BitBtn4Click);
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &TGroupsF::BitBtn1Click);
    connect(ui_->BitBtn3, &QPushButton::clicked, this, &TGroupsF::BitBtn3Click);
    connect(ui_->SpeedButton1, &QPushButton::clicked, this, &TGroupsF::AddGroupMembers);
    connect(wwDBGrid2, &db::TwwDBGrid::dblClick, this, &TGroupsF::AddGroupMembers);
    connect(ui_->SpeedButton2, &QPushButton::clicked, this, &TGroupsF::MemberListDblClick);
    connect(ui_->MemberList, &QListWidget::itemDoubleClicked, this, &TGroupsF::MemberListDblClick);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &QWidget::close);
    connect(ui_->Exit1, &QAction::triggered, this, &QWidget::close);
    connect(ui_->Help1, &QAction::triggered, this, &TGroupsF::Help1Click);

    // The buttons show their letters, but the keys belong to the menu items the bar hides.
    for (QPushButton *button : {ui_->BitBtn4, ui_->BitBtn1, ui_->BitBtn3, ui_->SpeedButton1,
                                ui_->SpeedButton2, ui_->BitBtn2})
        button->setShortcut(QKeySequence());
    AddHiddenShortcut(*this, QKeySequence(Qt::ALT | Qt::Key_S), [this] { BitBtn1Click(); });
    AddHiddenShortcut(*this, QKeySequence(Qt::ALT | Qt::Key_A), [this] { BitBtn4Click(); });
    AddHiddenShortcut(*this, QKeySequence(Qt::ALT | Qt::Key_D), [this] { BitBtn3Click(); });
    AddHiddenShortcut(*this, QKeySequence(Qt::ALT | Qt::Key_M), [this] { AddGroupMembers(); });
    AddHiddenShortcut(*this, QKeySequence(Qt::ALT | Qt::Key_E), [this] { MemberListDblClick(); });
}

TGroupsF::~TGroupsF()
{
    delete ui_;
}

QString TGroupsF::currentGroup() const
{
    const db::TField *group = GroupsAddT.findField(QLatin1String(data::FieldName::GROUP));
    return group != nullptr && GroupsAddT.isActive() ? group->asString() : QString();
}

void TGroupsF::FormActivate()
{
    if (UsersT.open() && UsersT.refresh())
        UsersT.first();
    GroupsAddT.setIndexName(QLatin1String(data::TagName::GroupsByName));
    if (GroupsAddT.open() && GroupsAddT.refresh())
        GroupsAddT.first();
}

void TGroupsF::FormClose()
{
    UsersT.close();
    // A group still being inserted or edited is discarded with the close.
    GroupsAddT.close();
    context_.data->table(data::TableId::Groups).refresh();
}

void TGroupsF::GroupAddSDataChange(db::TField *field)
{
    if (field != nullptr && field->fieldName() != QLatin1String(data::FieldName::GROUP))
        return;
    // The file of the name the record holds now: a rename shows the (usually missing) new file.
    members_.clear();
    if (GroupsAddT.isActive()) {
        const data::GroupMemberFile file = data::ReadGroupMembers(currentGroup());
        if (file.outcome == data::GroupMemberFile::Outcome::Loaded)
            members_.assign(file.names);
        showMembers();
        if (file.outcome == data::GroupMemberFile::Outcome::Failed)
            db::ApplicationErrorBox{*context_.boxes}(file.error);
        return;
    }
    showMembers();
}

void TGroupsF::showMembers()
{
    ui_->MemberList->clear();
    ui_->MemberList->addItems(members_.names());
}

void TGroupsF::BitBtn4Click()
{
    if (GroupsAddT.append())
        GroupName->setFocus();
}

void TGroupsF::BitBtn1Click()
{
    if (!GroupsAddT.isEditing() && !GroupsAddT.edit())
        return;
    if (GroupsAddT.post())
        GroupsAddT.refresh();
}

void TGroupsF::BitBtn3Click()
{
    const QString group = currentGroup();
    // A new group not stored yet is only abandoned: the file of its name may be another
    // group's.
    const bool stored = GroupsAddT.state() != db::DataSetState::Insert;
    if (!ConfirmAndDelete(*context_.boxes, GroupsAddT) || !stored)
        return;
    if (const QString error = data::RemoveGroupMembers(group); !error.isEmpty())
        db::ApplicationErrorBox{*context_.boxes}(error);
}

void TGroupsF::AddGroupMembers()
{
    if (data::NoSpace(currentGroup()).isEmpty())
        return;
    // With no users there is no row to take a name from.
    if (!UsersT.isActive() || UsersT.isEmpty())
        return;
    const QString name = UsersT.findField(QLatin1String(data::FieldName::USERNAME))->asString();
    if (members_.add(name) < 0)
        return;
    showMembers();
    writeMembers();
}

void TGroupsF::MemberListDblClick()
{
    const int row = ui_->MemberList->currentRow();
    if (row < 0 || ui_->MemberList->selectedItems().isEmpty()) {
        ShowNotice(*context_.boxes,
                   QStringLiteral("First you must select the member to delete from this group."));
        return;
    }
    members_.removeAt(row);
    showMembers();
    SaveGroupMembers();
}

void TGroupsF::SaveGroupMembers()
{
    writeMembers();
}

void TGroupsF::writeMembers()
{
    if (const QString error = data::WriteGroupMembers(currentGroup(), members_.names());
        !error.isEmpty())
        db::ApplicationErrorBox{*context_.boxes}(error);
}

void TGroupsF::Help1Click()
{
    context_.help->showTopic(QString(helptopic::Groups));
}

void TGroupsF::makeGroupNameEditable()
{
    GroupName->setReadOnly(false);
}

void TGroupsF::GroupsAddTBeforePost()
{
    db::TField *group = GroupsAddT.findField(QLatin1String(data::FieldName::GROUP));
    if (group == nullptr)
        return;
    if (const QString refusal = data::GroupNameRefusal(group->asString()); !refusal.isEmpty()) {
        ShowNotice(*context_.boxes, refusal);
        GroupsAddT.refusePost();
        return;
    }
    const QString proper = ProperCase(group->asString());
    if (proper != group->asString())
        group->setAsString(proper);
}

void TGroupsF::GroupsAddTAfterPost()
{
    GroupsAddT.refresh();
    GroupName->setReadOnly(true);
    QFont bold = GroupName->font();
    bold.setBold(true);
    GroupName->setFont(bold);
}

void TGroupsF::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
}
