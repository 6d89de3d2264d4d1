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
class TwwDBGrid;
} // namespace db

struct WindowContext;

class TQuickMsgDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TQuickMsgDialog(WindowContext &context, QWidget *parent = nullptr);
    ~TQuickMsgDialog() override;

    Ui::TQuickMsgDialog *ui() const { return ui_; }

    db::TwwTable QuickMsgT;
    db::TwwDBGrid *wwDBGrid1;

    void BitBtn3Click();

    // Every way of closing the picker ends here, Esc included.
    void done(int result) override;

private:
    void FormActivate();
    void FormClose();

    WindowContext &context_;
    Ui::TQuickMsgDialog *ui_;
    db::TwwDataSource QuickMsgS;
};
