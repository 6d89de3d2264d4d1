#pragma once
// The main window: the operator picks a user (or a group), types a message and sends it. It holds
// the data sets on the seven tables that start-up makes ready, the status memo every send reports
// to, the clock, and the menu that opens every other window on first use.
//
// The current user, service and group are the current records of BusersT, PagerCompT and
// GroupsT, not the texts of the boxes; the service is re-sought only when the window becomes
// active and when the text of the user box or the group box changes.

#include "app/forms/WindowContext.h"
#include "app/send/Clock.h"
#include "app/send/SendFlags.h"
#include "app/send/SendInput.h"
#include "platform/db/TApollo.h"
#include "platform/db/TwwDataSource.h"
#include "platform/db/TwwTable.h"

#include <QDateTime>
#include <QMainWindow>
#include <functional>
#include <memory>

namespace Ui
{
class TMainForm;
}

class ModemDetection;
class QLabel;
class QTimer;
class StatusMemoModel;

class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    // Runs FormCreate: when the tables cannot be made ready the reason has been shown and
    // startupFailed() is true; the program then ends without showing the window. The window is
    // the context's main window while it exists; its views are the context's data sets. Every
    // send reads the configuration from the context's configuration window.
    explicit TMainForm(WindowContext &context, QWidget *parent = nullptr);
    ~TMainForm() override;

    bool startupFailed() const { return startupFailed_; }

    // Start-up enables it once the windows made at start exist.
    QTimer *Timer1() const { return timer1_; }

    // One time-stamped line at the top of the status memo.
    void Show_Status(const QString &text);
    // The send routine of Send Mesg.
    void SpeedButton1Click();

    void showNotice(const QString &text);

    // SendBusy, ScheduledSendActive and ScheduledSendSucceeded, shared with the scheduler.
    SendFlags flags;

    // Data views of the window: the program's data sets (ProgramDataSets).
    db::TwwTable &BusersT;
    db::TwwTable &PagerCompT;
    db::TwwTable &GroupsT;
    db::TwwTable &MsgLogT;
    db::TwwTable &SchedMsgT;
    db::TwwTable &ModemsT;
    db::TwwTable &QuickMsgT;
    db::TwwDataSource &BusersS;
    db::TwwDataSource &PagerCompS;
    db::TwwDataSource &GroupsS;
    db::TwwDataSource &SchedMsgS;
    db::TApollo &BusersApollo;
    db::TApollo &PagerCompApollo;
    db::TApollo &GroupsApollo;

    // The current record's value of a field, empty when the table has no such field.
    static QString fieldText(const db::TwwTable &table, const char *name);

    Ui::TMainForm *ui() const { return ui_; }
    ModemDetection &detection() const { return *detection_; }
    // The window opened on first use for `className` ("TUsersForm", ...), null before.
    QWidget *createdWindow(const QString &className) const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormActivate();
    void wwDBLookupCombo1Change();
    void SendGroupClick();
    void emptyLookupBoxes();
    void message1Change();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn6Click();
    void Setup1Click();
    void ReIndex1Click();
    void Help2Click();
    void Timer1Timer();
    void openOnDemand(const char *className);
    void connectMenu();
    void setUpDataViews();

    QDateTime now() const;
    // Puts the users view on the name the user box shows, and the services view on that user's
    // service; false when the users table has no such name.
    bool alignViewsWithUserBox();
    // The configuration as the configuration window's controls hold it now.
    SendConfiguration configurationNow() const;

    WindowContext &context_;
    Ui::TMainForm *ui_;
    Clock clock_;
    QTimer *timer1_;
    bool startupFailed_ = false;
    std::unique_ptr<StatusMemoModel> statusMemo_;
    QString StartupComPort;

    // Modem auto-detection with MSComm1 and Timer2; started by FormCreate without a port.
    ModemDetection *detection_;
};
