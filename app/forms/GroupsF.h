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
#include <functional>

namespace Ui
{
class TGroupsF;
}

namespace db
{
class BoxService;
class TApolloEnv;
class TwwDBGrid;
} // namespace db

namespace twhelp
{
class HelpViewer;
}

class TGroupsF : public QMainWindow
{
    Q_OBJECT
public:
    struct Services {
        db::TApolloEnv &env;
        db::BoxService &boxes;
        twhelp::HelpViewer &help;
        // Run when the window closes, so that the main window's group box lists the changes.
        std::function<void()> groupsChanged;
    };

    explicit TGroupsF(const Services &services, QWidget *parent = nullptr);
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
    bool event(QEvent *event) override;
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

    Ui::TGroupsF *ui_;
    db::BoxService *boxes_;
    twhelp::HelpViewer *help_;
    std::function<void()> groupsChanged_;
    db::TwwDataSource GroupAddS;
    db::TwwDataSource UsersS;
    tellwave::data::GroupMemberList members_;
    bool returnsFromOutside_ = false;
};
