#pragma once
// The configuration window. Created once at start-up and kept for the whole run, it holds the
// configuration in its controls: the send routine and modem detection read (and detection
// writes) the values there, so an edit in the open window counts at once. Every activation loads
// the controls again from "pager.ini"; every close, however it comes, writes them back.

#include "app/config/ProfileKeys.h"
#include "app/forms/FormActivation.h"
#include "app/forms/WindowContext.h"
#include "platform/db/TApollo.h"
#include "platform/db/TwwDataSource.h"
#include "platform/db/TwwTable.h"

#include <QMainWindow>
#include <array>
#include <utility>
#include <vector>

namespace Ui
{
class TSystemForm;
}

class QLineEdit;

class TSystemForm : public QMainWindow
{
    Q_OBJECT
public:
    // Runs FormCreate, so the configuration is loaded before the window is first shown. The
    // window is the context's configuration window while it exists.
    explicit TSystemForm(WindowContext &context, QWidget *parent = nullptr);
    ~TSystemForm() override;

    // The configuration as the controls hold it now.
    QString comPort() const;
    QString modemModel() const;
    QString modemInit() const;
    QString outsideLine() const;
    QString deliveryRetries() const;
    QString directMesgDelay() const;
    bool pulseDial() const;
    QString yourName() const;
    QString companyName() const;

    // What modem detection sets once it has found a modem.
    void setComPort(const QString &port);
    void setModemInit(const QString &initString);

    void ReadPagerIni();
    // Stops at the first key that cannot be written and shows why in the application's error
    // box; returns whether every key was written.
    bool SavePagerIni();
    bool SaveModemModel();

    // The run ends: a close from now on is not the operator's and saves nothing.
    void endOfRun() { runEnding_ = true; }

    // The modem models window ("TModInitForm") once the menu has made it, null before.
    QWidget *modemWindow() const;

    // The lookup data set of the model box, open from activation to close.
    db::TwwTable ModemLookT;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormActivate();
    // False when the save was refused; the modems table then stays open.
    bool FormClose();
    // "E&xit", the menu's "E&xit" and "&Save" after its save.
    void closeByOperator();
    void BitBtn1Click();
    void SaveConfiguration1Click();
    void ModemInitialization1Click();
    void Help1Click();
    void Exit1Click();
    // Enter as Tab; true when the key was Enter, which then moves the focus on.
    bool FormKeyPress(QChar key);
    void DModemModelCloseUp();
    void DModemModelKeyPress(QChar &key);
    void DeliveryRetriesExit();
    void DirectMesgDelayExit();

    using KeyValue = std::pair<tellwave::config::ProfileKey, QString>;
    // Writes the keys in turn; the first refused one is shown and ends the writing.
    bool writeInOrder(const std::vector<KeyValue> &values);
    // Makes the model named `name` current in the lookup data set; false when no model has
    // exactly that name.
    bool positionOnModel(const QString &name);
    // The control of each key the window loads and saves, in that order; null for PulseDial,
    // which is the check box.
    std::array<QLineEdit *, 15> heldEdits() const;

    WindowContext &context_;
    Ui::TSystemForm *ui_;
    db::TwwDataSource ModemLookS;
    db::TApollo ModemLookApollo;
    FormActivation activation_;
    bool operatorCloses_ = false;
    bool runEnding_ = false;
};
