#pragma once
// The quick-message picker of the main window's Quick button: the quick messages read-only, and
// the chosen one put into the message box. It never changes the table.

#include "platform/db/TwwDataSource.h"
#include "platform/db/TwwTable.h"

#include <QDialog>

namespace Ui
{
class TQuickMsgDialog;
}

namespace db
{
class BoxService;
class TApolloEnv;
class TwwDBGrid;
} // namespace db

class MessageEdit;

class TQuickMsgDialog : public QDialog
{
    Q_OBJECT
public:
    struct Services {
        db::TApolloEnv &env;
        db::BoxService &boxes;
        MessageEdit &message1; // the main window's message box
    };

    explicit TQuickMsgDialog(const Services &services, QWidget *parent = nullptr);
    ~TQuickMsgDialog() override;

    Ui::TQuickMsgDialog *ui() const { return ui_; }

    db::TwwTable QuickMsgT;
    db::TwwDBGrid *wwDBGrid1;

    void BitBtn3Click();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormActivate();
    void FormClose();

    Ui::TQuickMsgDialog *ui_;
    MessageEdit *message1_;
    db::TwwDataSource QuickMsgS;
    bool returnsFromOutside_ = false;
};
