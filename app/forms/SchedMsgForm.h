#pragma once
// The scheduled messages window: the messages waiting in the schedule table, in date and time
// order, through a view of its own. The operator deletes one so that it is never sent, or copies
// one into the main window's message box.

#include "app/forms/FormActivation.h"
#include "app/forms/WindowContext.h"
#include "platform/db/TwwDataSource.h"
#include "platform/db/TwwTable.h"

#include <QMainWindow>

namespace Ui
{
class TSchedMsgF;
}

namespace db
{
class TDBNavigator;
class TwwDBGrid;
} // namespace db

class TSchedMsgF : public QMainWindow
{
    Q_OBJECT
public:
    explicit TSchedMsgF(WindowContext &context, QWidget *parent = nullptr);
    ~TSchedMsgF() override;

    db::TwwTable SchedMsg2T;
    db::TwwDataSource SchedMsg2S;

    Ui::TSchedMsgF *ui() const { return ui_; }
    db::TwwDBGrid *grid() const { return wwDBGrid1; }
    db::TDBNavigator *moveBar() const { return DBNavigator1; }
    db::TDBNavigator *deleteBar() const { return DBNavigator2; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormActivate();
    void BitBtn1Click();
    void Help1Click();

    WindowContext &context_;
    Ui::TSchedMsgF *ui_;
    db::TDBNavigator *DBNavigator1;
    db::TDBNavigator *DBNavigator2;
    db::TwwDBGrid *wwDBGrid1;
    FormActivation activation_;
};
