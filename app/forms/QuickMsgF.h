#pragma once
// The quick-message editor: canned messages with their titles are added, changed and deleted
// here, and the current one can be put into the main window's message box at once. Closing the
// window discards a quick message still being edited or inserted.

#include "platform/db/TwwDataSource.h"
#include "platform/db/TwwTable.h"

#include <QMainWindow>

namespace Ui
{
class TQuickMsgF;
}

namespace db
{
class TwwDBGrid;
class TDBNavigator;
} // namespace db

struct WindowContext;

class TQuickMsgF : public QMainWindow
{
    Q_OBJECT
public:
    explicit TQuickMsgF(WindowContext &context, QWidget *parent = nullptr);
    ~TQuickMsgF() override;

    Ui::TQuickMsgF *ui() const { return ui_; }
    db::TDBNavigator *DBNavigator2() const { return DBNavigator2_; }
    db::TDBNavigator *DBNavigator3() const { return DBNavigator3_; }

    db::TwwTable QuickMsgT;
    db::TwwDBGrid *wwDBGrid1;

    void BitBtn1Click();
    void BitBtn3Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormActivate();
    void FormClose();
    void Help1Click();
    void QuickMsgTBeforeInsert();
    void QuickMsgTBeforePost();

    WindowContext &context_;
    Ui::TQuickMsgF *ui_;
    db::TwwDataSource QuickMsgS;
    db::TDBNavigator *DBNavigator2_;
    db::TDBNavigator *DBNavigator3_;
};
