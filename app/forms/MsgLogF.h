#pragma once
// The message log window: browses the log newest last, copies a logged message into the main
// window (Use Msg), sends it again to the same user or group without logging it a second time
// (ReSend), deletes log records and opens the report parameters window. It never edits a
// record. Made on first use and kept for the run; its data set is open while it is shown.

#include "app/forms/WindowContext.h"
#include "platform/db/TApollo.h"
#include "platform/db/TwwDataSource.h"
#include "platform/db/TwwTable.h"

#include <QMainWindow>

namespace Ui
{
class TMsgLogF;
}

namespace db
{
class TDBNavigator;
class TwwDBGrid;
} // namespace db

class TMsgLogF : public QMainWindow
{
    Q_OBJECT
public:
    // Use Msg and ReSend work on the context's main window.
    explicit TMsgLogF(WindowContext &context, QWidget *parent = nullptr);
    ~TMsgLogF() override;

    Ui::TMsgLogF *ui() const { return ui_; }
    db::TwwDBGrid *wwDBGrid1() const { return wwDBGrid1_; }
    db::TDBNavigator *DBNavigator1() const { return DBNavigator1_; }
    db::TDBNavigator *DBNavigator2() const { return DBNavigator2_; }

    db::TwwTable MsgLogT;
    db::TwwDataSource MsgLogS;
    db::TApollo MsgLogApollo;

    void BitBtn1Click();
    void BitBtn3Click();
    void Delete1Click();
    void Print2Click();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void FormActivate();
    void FormClose();
    void FormKeyUp(int key);
    void Cancel1Click();
    void Help1Click();
    // Use Msg steps 1 to 3: the current record's message into the main window's message box.
    void putMessageInMainWindow();
    void setMainWindowMode(bool groupMode);

    Ui::TMsgLogF *ui_;
    WindowContext &context_;
    db::TwwDBGrid *wwDBGrid1_;
    db::TDBNavigator *DBNavigator1_;
    db::TDBNavigator *DBNavigator2_;
};
