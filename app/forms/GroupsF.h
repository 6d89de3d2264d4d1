#pragma once
// The groups window: the only place where groups are created, renamed and deleted and given
// their members. The group names are records of the groups table; the members of each group
// live in its member file (app/data/GroupMembers.h), which the window reloads whenever the
// current group changes and writes whole after every change of its list.
//
// The group-name grid is read-only except from the moment a group record is inserted, edited or
// deleted until the next post.

#include "app/data/GroupMembers.h"
#include "platform/db/TwwDataSource.h"
#include "platform/db/TwwTable.h"

#include <QMainWindow>

namespace Ui
{
class TGroupsF;
}

namespace db
{
class TwwDBGrid;
}

struct WindowContext;

class TGroupsF : public QMainWindow
{
    Q_OBJECT
public:
    explicit TGroupsF(WindowContext &context, QWidget *parent = nullptr);
    ~TGroupsF() override;

    Ui::TGroupsF *ui() const { return ui_; }
    const tellwave::data::GroupMemberList &members() const { return members_; }

    db::TwwTable GroupsAddT;
    db::TwwTable UsersT;
    db::TwwDBGrid *GroupName;
    db::TwwDBGrid *wwDBGrid2;

    void BitBtn4Click();
    void BitBtn1Click();
    void BitBtn3Click();
    void AddGroupMembers();
    void MemberListDblClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormActivate();
    void FormClose();
    void GroupAddSDataChange(db::TField *field);
    void SaveGroupMembers();
    void Help1Click();
    void GroupsAddTBeforePost();
    void GroupsAddTAfterPost();
    void makeGroupNameEditable();
    // The current group's name as the record holds it now (typed but not posted included).
    QString currentGroup() const;
    void showMembers();
    // A member file that cannot be written is reported; the list keeps the change for the
    // next write.
    void writeMembers();

    WindowContext &context_;
    Ui::TGroupsF *ui_;
    db::TwwDataSource GroupAddS;
    db::TwwDataSource UsersS;
    tellwave::data::GroupMemberList members_;
};
