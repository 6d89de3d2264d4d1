#pragma once
// The users window: the operator keeps the pager users, each a name, the paging service that
// carries the pager and the pager id. The window opens its two tables whenever it becomes active
// and closes them when it closes; the users table's group field is neither shown nor written.

#include "app/forms/FormActivation.h"
#include "app/forms/WindowContext.h"
#include "platform/db/TwwDataSource.h"
#include "platform/db/TwwTable.h"

#include <QMainWindow>

namespace Ui
{
class TUsersForm;
}

namespace db
{
class TDBNavigator;
class TwwDBGrid;
} // namespace db

class TUsersForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TUsersForm(WindowContext &context, QWidget *parent = nullptr);
    ~TUsersForm() override;

    Ui::TUsersForm *ui() const { return ui_; }
    db::TwwDBGrid *grid() const { return wwDBGrid1; }
    db::TDBNavigator *moveBar() const { return DBNavigator2; }
    db::TDBNavigator *editBar() const { return DBNavigator3; }

    // The users, by name; and the paging services listed in the service box.
    db::TwwTable UsersT;
    db::TwwTable wwTable2;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormActivate();
    void FormClose();
    void BitBtn1Click();
    void Help1Click();
    void Add2Click();
    void Del1Click();
    void Cancel1Click();
    void UsersTBeforeInsert();
    void UsersTBeforePost();

    WindowContext &context_;
    Ui::TUsersForm *ui_;
    db::TwwDataSource UsersS;
    db::TwwDataSource wwDataSource2;
    db::TwwDBGrid *wwDBGrid1 = nullptr;
    db::TDBNavigator *DBNavigator2 = nullptr;
    db::TDBNavigator *DBNavigator3 = nullptr;
    FormActivation activation_;
};
