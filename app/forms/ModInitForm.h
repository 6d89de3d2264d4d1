#pragma once
// The modem models window: the operator keeps each modem model with the initialisation string
// the paging library sends to it. It opens on the configured model and is read-only until Edit is
// pressed, and again after every post. A change here does not reach the configuration, which
// holds a copy of the string taken when the model was chosen there.

#include "app/forms/FormActivation.h"
#include "app/forms/WindowContext.h"
#include "platform/db/TApollo.h"
#include "platform/db/TwwDataSource.h"
#include "platform/db/TwwTable.h"

#include <QMainWindow>

namespace Ui
{
class TModInitForm;
}

namespace db
{
class TDBNavigator;
} // namespace db

class TModInitForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TModInitForm(WindowContext &context, QWidget *parent = nullptr);
    ~TModInitForm() override;

    Ui::TModInitForm *ui() const { return ui_; }
    db::TDBNavigator *moveBar() const { return DBNavigator1; }
    db::TDBNavigator *editBar() const { return DBNavigator2; }
    // Whether typing into an edit starts editing the current model.
    bool autoEdit() const { return ModemInitS.autoEdit(); }

    // The edit cursor behind the edits and navigator bars, and the lookup cursor behind the
    // lookup box, both on the modem models table.
    db::TwwTable ModemInitT;
    db::TwwTable ModemLookT;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormActivate();
    void FormClose();
    void BitBtn1Click();
    void BitBtn2Click();
    void Exit();
    void Help1Click();
    void Add1Click();
    void Delete1Click();
    void Cancel1Click();
    bool FormKeyPress(QChar key);
    void FormKeyUp(int key);
    void wwDBLookupCombo1Change();
    void ModemInitTBeforeInsert();
    void ModemLookTBeforeInsert();
    void ModemInitTBeforePost();
    void ModemInitTAfterPost();

    WindowContext &context_;
    Ui::TModInitForm *ui_;
    db::TwwDataSource ModemInitS;
    db::TwwDataSource ModemLookS;
    db::TApollo ModemInitApollo;
    db::TDBNavigator *DBNavigator1 = nullptr;
    db::TDBNavigator *DBNavigator2 = nullptr;
    FormActivation activation_;
};
