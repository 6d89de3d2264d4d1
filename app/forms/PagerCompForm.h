#pragma once
// The paging services window: the operator keeps each service's terminal number, line speed,
// longest block and log-on password, which every send takes. Leaving the speed or the block
// length with a value below its floor raises it to the floor and posts the record at once.

#include "app/forms/FormActivation.h"
#include "app/forms/WindowContext.h"
#include "platform/db/TwwDataSource.h"
#include "platform/db/TwwTable.h"

#include <QMainWindow>

namespace Ui
{
class TPagerCompForm;
}

namespace db
{
class TDBNavigator;
class TwwDBGrid;
} // namespace db

class TPagerCompForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TPagerCompForm(WindowContext &context, QWidget *parent = nullptr);
    ~TPagerCompForm() override;

    Ui::TPagerCompForm *ui() const { return ui_; }
    db::TwwDBGrid *grid() const { return wwDBGrid1; }
    db::TDBNavigator *moveBar() const { return DBNavigator1; }
    db::TDBNavigator *editBar() const { return DBNavigator2; }

    db::TwwTable Table1;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormActivate();
    void FormClose();
    void BitBtn1Click();
    void Help1Click();
    void Add1Click();
    void Delete1Click();
    void Cancel1Click();
    void DBEditr3Exit();
    void host_charsExit();
    void Table1BeforePost();
    void Table1BeforeInsert();
    // Puts the record into editing, sets the field and posts, for the two field rules.
    void raiseToFloor(const char *fieldName, int floor);

    WindowContext &context_;
    Ui::TPagerCompForm *ui_;
    db::TwwDataSource DataSource1;
    db::TwwDBGrid *wwDBGrid1 = nullptr;
    db::TDBNavigator *DBNavigator1 = nullptr;
    db::TDBNavigator *DBNavigator2 = nullptr;
    FormActivation activation_;
};
