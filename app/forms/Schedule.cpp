/*
 * Lets the operator pick a date and time and stores the main window's message and recipient in the
 * schedule table, with MustSend set to "Y". Activation loads the scheduling switch from the
 * profile and sets the calendar and the time boxes to now. One spin button serves both time boxes:
 * the event filter notes which one was entered last, and the spin handlers step that one.
 * BitBtn1Click() checks that there is a message and a recipient, then storeScheduledMessage()
 * writes the record through the program's shared data set.
 */
#include "app/forms/Schedule.h"

#include "app/config/ProfileAccess.h"
#include "app/data/TableLayouts.h"
#include "app/forms/FormChrome.h"
#include "app/forms/MainForm.h"
#include "app/forms/MessageBoxes.h"
#include "app/forms/ProgramDataSets.h"
#include "app/forms/WindowRegistry.h"
#include "app/help/HelpTopics.h"
#include "app/send/DateTimeSeparators.h"
#include "app/send/ScheduleRules.h"
#include "platform/db/ApplicationErrorBox.h"
#include "platform/db/TField.h"
#include "platform/help/HelpViewer.h"
#include "platform/help/HelpWindow.h"
#include "ui_MainForm.h"
#include "ui_Schedule.h"

#include <QApplication>
#include <QRegularExpressionValidator>

using tellwave::data::TableId;
namespace FieldName = tellwave::data::FieldName;
namespace Key = tellwave::config::Key;

namespace
{

constexpr int ClientWidth = 464;
constexpr int ClientHeight = 253;

// The main window's user box is read as at most 31 characters; the field keeps what it holds.
constexpr int RecipientTextLimit = 31;

bool setField(db::TwwTable &table, const char *name, const QString &value)
{
    db::TField *field = table.fieldByName(QLatin1String(name));
    if (field == nullptr)
        return false;
    return field->setAsString(value);
}

} // namespace

TSchedule::TSchedule(WindowContext &context, QWidget *parent)
    : QMainWindow(parent), context_(context), ui_(new Ui::TSchedule),
      activation_(*this, [this] { FormActivate(); })
{
    ui_->setupUi(this);
    ApplyFormChrome(*this, {QSize(ClientWidth, ClientHeight)});

    // Two digits at most, as the boxes' masks allow.
    for (QLineEdit *box : {ui_->nhr, ui_->nmin}) {
        // The pattern also lets through blanks, an empty box and numbers such as 99; whether the
        // boxes make a time is decided by PickedTime() when the message is stored.
        box->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9 ]{0,2}")), box));
        box->installEventFilter(this);
    }
    // Until a box has been entered, the spin button steps the minutes.
    ui_->TimeSpin->setFocusControl(ui_->nmin);

    // The buttons show their letters, but Alt+X belongs to the menu item.
    ui_->BitBtn2->setShortcut(QKeySequence());
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &TSchedule::BitBtn1Click);
    connect(ui_->BitBtn3, &QPushButton::clicked, this, &TSchedule::BitBtn3Click);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &QWidget::close);
    connect(ui_->Exit1, &QAction::triggered, this, &QWidget::close);
    connect(ui_->SpeedButton1, &QToolButton::clicked, this, &TSchedule::SpeedButton1Click);
    connect(ui_->SpeedButton2, &QToolButton::clicked, this, &TSchedule::SpeedButton2Click);
    connect(ui_->SendMessages, &QCheckBox::toggled, this, &TSchedule::SendMessagesClick);
    connect(ui_->TimeSpin, &SpinButton::upClick, this, &TSchedule::TimeSpinUpClick);
    connect(ui_->TimeSpin, &SpinButton::downClick, this, &TSchedule::TimeSpinDownClick);
    connect(ui_->ScheduledMsgs1, &QAction::triggered, this, &TSchedule::ScheduledMsgs1Click);
    connect(ui_->Help1, &QAction::triggered, this, &TSchedule::Help1Click);
    connect(ui_->Calendar1, &QCalendarWidget::currentPageChanged, this,
            [this] { setMonthLabel(); });
    // The scheduled-messages window is made by the registry the first time it is asked for.
}

TSchedule::~TSchedule()
{
    delete ui_;
}

bool TSchedule::sendMessagesTicked() const
{
    return ui_->SendMessages->isChecked();
}

void TSchedule::setTimeOfDay(const QString &text)
{
    ui_->TimeofDay->setText(text);
}

bool TSchedule::eventFilter(QObject *watched, QEvent *event)
{
    // nhrEnter, nhrClick, nminEnter, nminClick.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress) {
        if (watched == ui_->nhr)
            spinFocusOn(ui_->nhr);
        else if (watched == ui_->nmin)
            spinFocusOn(ui_->nmin);
    }
    // The filter only takes note; the event goes on, so the box still gets its focus or click.
    return QMainWindow::eventFilter(watched, event);
}

void TSchedule::spinFocusOn(QLineEdit *box)
{
    ui_->TimeSpin->setFocusControl(box);
}

void TSchedule::FormActivate()
{
    // Only a stored "0" turns scheduling off; any other text leaves it on.
    const bool on = tellwave::config::readProfileKey(Key::SendMessages) != QLatin1String("0");
    // Setting the box runs its click handler where its state changes, as a click does.
    ui_->SendMessages->setChecked(on);
    // Each activation starts again from the current time, so a date picked before switching to
    // another window is replaced.
    BitBtn3Click();
}

void TSchedule::BitBtn3Click()
{
    // The context may carry a clock of its own; without one the system time is used.
    const QDateTime now = context_.clock ? context_.clock() : QDateTime::currentDateTime();
    ui_->Calendar1->setSelectedDate(now.date());
    // Selecting a date that is already selected does not turn the page, so the page is set as
    // well, for an operator who has leafed to another month.
    ui_->Calendar1->setCurrentPage(now.date().year(), now.date().month());
    spinFocusOn(ui_->nmin);
    const TwelveHourFields fields = TwelveHourFieldsOf(now.time());
    ui_->nhr->setText(fields.hour);
    ui_->nmin->setText(fields.minute);
    (fields.pm ? ui_->pm : ui_->am)->setChecked(true);
    setMonthLabel();
}

void TSchedule::setMonthLabel()
{
    ui_->Month->setText(MonthLabelText(ui_->Calendar1->selectedDate()));
}

void TSchedule::stepMonth(int months)
{
    const QDate day = StepMonth(ui_->Calendar1->selectedDate(), months);
    ui_->Calendar1->setSelectedDate(day);
    ui_->Calendar1->setCurrentPage(day.year(), day.month());
    // The calendar signals a page change only when the page really changes, so the label is also
    // set directly.
    setMonthLabel();
}

void TSchedule::SpeedButton1Click()
{
    stepMonth(1);
}

void TSchedule::SpeedButton2Click()
{
    stepMonth(-1);
}

void TSchedule::SendMessagesClick()
{
    if (ui_->SendMessages->isChecked()) {
        tellwave::config::writeProfileKey(Key::SendMessages, u"1");
        return;
    }
    // Nothing is written until the question is answered, so the profile keeps its old value
    // meanwhile.
    if (ConfirmWarning(*context_.boxes,
                       QStringLiteral("Are you sure you want to disable message scheduling?"))) {
        tellwave::config::writeProfileKey(Key::SendMessages, u"0");
        return;
    }
    // Ticking it again runs this once more and writes "1".
    ui_->SendMessages->setChecked(true);
}

// Steps the box the spin button was last pointed at. The hour step gets the am/pm state and may
// change it, while a minute step leaves the hour alone. A text that gives no result stays in the
// box and is reported; with neither box as focus control nothing happens.
void TSchedule::TimeSpinUpClick()
{
    QLineEdit *box = qobject_cast<QLineEdit *>(ui_->TimeSpin->focusControl());
    if (box == ui_->nhr) {
        if (const auto spun = SpinHour(box->text(), ui_->pm->isChecked(), true)) {
            box->setText(spun->hour);
            (spun->pm ? ui_->pm : ui_->am)->setChecked(true);
            return;
        }
    } else if (box == ui_->nmin) {
        if (const auto spun = SpinMinute(box->text(), true)) {
            box->setText(*spun);
            return;
        }
    } else {
        return;
    }
    db::ApplicationErrorBox (*context_.boxes)(InvalidIntegerText(box->text()));
}

// The same steps as TimeSpinUpClick() with the direction flag false; a change to one handler
// usually belongs in the other too.
void TSchedule::TimeSpinDownClick()
{
    QLineEdit *box = qobject_cast<QLineEdit *>(ui_->TimeSpin->focusControl());
    if (box == ui_->nhr) {
        if (const auto spun = SpinHour(box->text(), ui_->pm->isChecked(), false)) {
            box->setText(spun->hour);
            (spun->pm ? ui_->pm : ui_->am)->setChecked(true);
            return;
        }
    } else if (box == ui_->nmin) {
        if (const auto spun = SpinMinute(box->text(), false)) {
            box->setText(*spun);
            return;
        }
    } else {
        return;
    }
    db::ApplicationErrorBox (*context_.boxes)(InvalidIntegerText(box->text()));
}

void TSchedule::BitBtn1Click()
{
    TMainForm *main = context_.mainForm;
    if (main == nullptr)
        return;
    Ui::TMainForm *mainUi = main->ui();
    const bool groupMode = mainUi->SendGroup->isChecked();
    const QString recipient =
        groupMode ? mainUi->GroupLook->text() : mainUi->wwDBLookupCombo1->text();
    // Only an empty text counts as missing: a message of blanks passes.
    const bool complete = !mainUi->message1->toPlainText().isEmpty() && !recipient.isEmpty();
    if (!complete) {
        close();
        main->showNotice(QStringLiteral(
            "Select User Name, Prepare a Message, and then press \"Send Later\" button."));
        return;
    }
    // On failure the window stays open with the picked date and time, so the operator can correct
    // them and try again.
    if (!storeScheduledMessage())
        return;
    close();
}

bool TSchedule::storeScheduledMessage()
{
    const QDate day = ui_->Calendar1->selectedDate();
    const bool pm = !ui_->am->isChecked();
    // The time is checked before append(), so a bad entry leaves no unfinished record in the data
    // set. The caller has made sure that mainForm is set.
    const auto time = PickedTime(ui_->nhr->text(), ui_->nmin->text(), pm);
    if (!time) {
        db::ApplicationErrorBox (*context_.boxes)(
            InvalidDateTimeText(day, ui_->nhr->text(), ui_->nmin->text(), pm));
        return false;
    }

    Ui::TMainForm *mainUi = context_.mainForm->ui();
    // "G:" marks a group, so a group Staff is stored as "G:Staff" and a user name goes in bare.
    // The cut to 31 comes before the prefix, so a group text can reach 33 characters here; the
    // field's size trims it below.
    const QString recipient =
        mainUi->SendGroup->isChecked()
            ? QStringLiteral("G:") + mainUi->GroupLook->text().left(RecipientTextLimit)
            : mainUi->wwDBLookupCombo1->text().left(RecipientTextLimit);
    const DateTimeSeparators separators = SystemDateTimeSeparators();
    db::TwwTable &sched = context_.data->table(TableId::SchedMsg);
    if (!sched.append())
        return false;
    setField(sched, FieldName::DDATE, ScheduledDateText(day, separators));
    setField(sched, FieldName::DTIME, ScheduledTimeText(*time, separators));
    setField(sched, FieldName::MustSend, QStringLiteral("Y"));
    // The box may hold one character more than the field keeps.
    if (const db::TField *user = sched.findField(QLatin1String(FieldName::USERNAME)))
        setField(sched, FieldName::USERNAME, recipient.left(user->size()));
    mainUi->message1->selectAll();
    // The lines are joined by CR LF into one text: "Call" and "home" make 4 + 2 + 4 = 10
    // characters.
    setField(sched, FieldName::MSG, mainUi->message1->displayLines().join(QStringLiteral("\r\n")));
    if (!sched.post()) {
        // The data set is shared, so a refused record is cancelled; otherwise it would stay
        // pending for the set's other users.
        sched.cancel();
        return false;
    }
    return true;
}

void TSchedule::ScheduledMsgs1Click()
{
    context_.windows->open(QStringLiteral("TSchedMsgF"));
}

void TSchedule::Help1Click()
{
    context_.help->showTopic(tellwave::helptopic::Scheduling);
}
