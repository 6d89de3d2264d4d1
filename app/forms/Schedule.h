#pragma once
// The Send Later window: schedules the message prepared in the main window for a date and time
// picked here, and holds the switch that turns scheduled sending on and off. Made on first use
// and kept; that it exists is what lets the scheduler run.

#include "app/forms/FormActivation.h"
#include "app/forms/WindowContext.h"

#include <QMainWindow>

namespace Ui
{
class TSchedule;
}

class QLineEdit;

class TSchedule : public QMainWindow
{
    Q_OBJECT
public:
    explicit TSchedule(WindowContext &context, QWidget *parent = nullptr);
    ~TSchedule() override;

    // What the scheduler reads: the Send Messages? box and the clock label it keeps.
    bool sendMessagesTicked() const;
    void setTimeOfDay(const QString &text);

    Ui::TSchedule *ui() const { return ui_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormActivate();
    void BitBtn1Click();
    void BitBtn3Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SendMessagesClick();
    void TimeSpinUpClick();
    void TimeSpinDownClick();
    void ScheduledMsgs1Click();
    void Help1Click();
    void spinFocusOn(QLineEdit *box);
    void stepMonth(int months);
    void setMonthLabel();
    // The current moment, or an error box and false when the boxes do not make one.
    bool storeScheduledMessage();

    WindowContext &context_;
    Ui::TSchedule *ui_;
    FormActivation activation_;
};
