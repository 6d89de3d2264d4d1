#include "app/forms/MainForm.h"

#include "app/config/ProfileAccess.h"
#include "app/data/CreateDatabase.h"
#include "app/data/ReIndex.h"
#include "app/forms/AboutBox.h"
#include "app/forms/DebugMode.h"
#include "app/forms/LookupKeyRule.h"
#include "app/forms/MessageBoxes.h"
#include "app/forms/PlaceholderWindow.h"
#include "app/forms/SystemForm.h"
#include "app/help/HelpTopics.h"
#include "app/send/DateStamps.h"
#include "app/send/StatusMemoModel.h"
#include "platform/db/ApplicationErrorBox.h"
#include "platform/db/TApolloEnv.h"
#include "platform/help/HelpViewer.h"
#include "platform/help/HelpWindow.h"
#include "ui_MainForm.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QCompleter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

using tellwave::data::layoutOf;
using tellwave::data::TableId;
namespace FieldName = tellwave::data::FieldName;
namespace TagName = tellwave::data::TagName;

namespace
{

// The clock label: the locale's long time format without the time zone ("3:07:09 PM").
QString clockText(const QTime &time)
{
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return QLocale().toString(time, format.trimmed());
}

} // namespace

TMainForm::TMainForm(const Services &services, QWidget *parent)
    : QMainWindow(parent), BusersT(services.env), PagerCompT(services.env), GroupsT(services.env),
      MsgLogT(services.env), SchedMsgT(services.env), ModemsT(services.env),
      QuickMsgT(services.env), ui_(new Ui::TMainForm), env_(&services.env), boxes_(&services.boxes),
      help_(&services.help), clock_(services.clock ? services.clock : Clock(SystemClockNow)),
      timer1_(new QTimer(this))
{
    ui_->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // 571 by 345 is the client area, below the menu bar.
    setFixedSize(571, 345 + menuBar()->sizeHint().height());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    ui_->Image1->setPixmap(AboutBox::programIcon().pixmap(32, 32));

    statusMemo_ = std::make_unique<StatusMemoModel>(clock_, SystemDateTimeSeparators());
    ui_->StatusMemo->setPlainText(statusMemo_->lines().join(QLatin1Char('\n')));

    setUpDataViews();
    connectMenu();

    timer1_->setInterval(1000);
    connect(timer1_, &QTimer::timeout, this, &TMainForm::Timer1Timer);

    FormCreate();
}

TMainForm::~TMainForm()
{
    delete ui_;
}

void TMainForm::setUpDataViews()
{
    const auto bind = [](db::TwwTable &table, db::TwwDataSource &source, TableId id,
                         const char *tag) {
        table.setTableName(QLatin1String(layoutOf(id).tableFile));
        if (tag != nullptr)
            table.setIndexName(QLatin1String(tag));
        source.setDataSet(&table);
    };
    bind(BusersT, BusersS, TableId::Users, TagName::UsersByName);
    bind(PagerCompT, PagerCompS, TableId::Services, TagName::ServicesByName);
    bind(GroupsT, GroupsS, TableId::Groups, TagName::GroupsByName);
    bind(SchedMsgT, SchedMsgS, TableId::SchedMsg, TagName::SchedBySentStatus);
    MsgLogT.setTableName(QLatin1String(layoutOf(TableId::MsgLog).tableFile));
    ModemsT.setTableName(QLatin1String(layoutOf(TableId::Modems).tableFile));
    ModemsT.setIndexName(QStringLiteral("modems"));
    QuickMsgT.setTableName(QLatin1String(layoutOf(TableId::QuickMsg).tableFile));
    BusersApollo.setDataSource(&BusersS);
    PagerCompApollo.setDataSource(&PagerCompS);
    GroupsApollo.setDataSource(&GroupsS);

    ui_->DBMemo1->setDataSource(&SchedMsgS);
    ui_->DBMemo1->setDataField(QLatin1String(FieldName::MSG));
    ui_->DBMemo1->setMaxLength(MessageEdit::DefaultMaxLength);

    db::TwwDBLookupCombo *userBox = ui_->wwDBLookupCombo1;
    userBox->setLookupTable(&BusersT);
    userBox->setLookupField(QLatin1String(FieldName::USERNAME));
    userBox->setListOnly(true);
    db::TwwDBLookupCombo *groupBox = ui_->GroupLook;
    groupBox->setLookupTable(&GroupsT);
    groupBox->setLookupField(QLatin1String(FieldName::GROUP));
    groupBox->setListOnly(true);
    userBox->setDropDownCount(4);
    groupBox->setDropDownCount(4);
    userBox->setListColumnChars(30);
    groupBox->setListColumnChars(8);
    // wwDBLookupCombo1KeyPress and GroupLookKeyPress.
    InstallLookupKeyRule(*userBox);
    InstallLookupKeyRule(*groupBox);
    connect(userBox, &db::TwwDBLookupCombo::change, this, &TMainForm::wwDBLookupCombo1Change);
    connect(groupBox, &db::TwwDBLookupCombo::change, this, &TMainForm::wwDBLookupCombo1Change);

    connect(ui_->SendGroup, &QCheckBox::toggled, this, &TMainForm::SendGroupClick);
    connect(ui_->message1, &QPlainTextEdit::textChanged, this, &TMainForm::message1Change);
    ui_->message1->installEventFilter(this);
}

void TMainForm::connectMenu()
{
    connect(ui_->SpeedButton1, &QPushButton::clicked, this, &TMainForm::SpeedButton1Click);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &TMainForm::BitBtn2Click);
    connect(ui_->BitBtn3, &QPushButton::clicked, this, &TMainForm::BitBtn3Click);
    connect(ui_->BitBtn4, &QPushButton::clicked, this, &TMainForm::BitBtn4Click);
    connect(ui_->BitBtn6, &QPushButton::clicked, this, &TMainForm::BitBtn6Click);
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    // The Exit button and the Exit menu item share Alt+X; two owners would make the key
    // ambiguous and do nothing, so the menu item alone answers it.
    ui_->BitBtn1->setShortcut(QKeySequence());
    connect(ui_->Exit1, &QAction::triggered, this, &QWidget::close);
    // Clear Text is the window's cancel button. The window's shortcut sees Esc before a dropped
    // list does, so it gives the key to the list, which only closes.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] {
        for (db::TwwDBLookupCombo *box : {ui_->wwDBLookupCombo1, ui_->GroupLook}) {
            if (!box->isListShown())
                continue;
            box->completer()->popup()->hide();
            box->hidePopup();
            return;
        }
        ui_->BitBtn4->click();
    });

    connect(ui_->SpeedButton3, &QPushButton::clicked, this,
            [this] { openOnDemand(quickMsgDialog_); });
    connect(ui_->BitBtn5, &QPushButton::clicked, this, [this] { openOnDemand(scheduleForm_); });
    connect(ui_->Usuarios1, &QAction::triggered, this, [this] { openOnDemand(usersForm_); });
    connect(ui_->MsgLog1, &QAction::triggered, this, [this] { openOnDemand(msgLogForm_); });
    connect(ui_->CompaiasBeepers1, &QAction::triggered, this,
            [this] { openOnDemand(pagerCompForm_); });
    connect(ui_->Groups1, &QAction::triggered, this, [this] { openOnDemand(groupsForm_); });
    connect(ui_->QuickMsg1, &QAction::triggered, this, [this] { openOnDemand(quickMsgForm_); });
    connect(ui_->About1, &QAction::triggered, this, [this] { openOnDemand(aboutBox_); });
    connect(ui_->Setup1, &QAction::triggered, this, &TMainForm::Setup1Click);
    connect(ui_->ReIndex1, &QAction::triggered, this, &TMainForm::ReIndex1Click);
    connect(ui_->Help2, &QAction::triggered, this, &TMainForm::Help2Click);
}

void TMainForm::FormCreate()
{
    for (OnDemandWindow *entry : {&usersForm_, &pagerCompForm_, &msgLogForm_, &groupsForm_,
                                  &quickMsgForm_, &quickMsgDialog_, &scheduleForm_, &aboutBox_})
        entry->created = false;
    StartupComPort = tellwave::config::StartupComPort();
    env_->setDeleted(true);
    if (const tellwave::data::StepOutcome outcome = tellwave::data::CreateDatabase(*this);
        !outcome.ready()) {
        if (outcome.kind == tellwave::data::StepOutcome::Kind::IndexBlocked)
            showNotice(outcome.message);
        else
            db::ApplicationErrorBox{*boxes_}(outcome.message);
        startupFailed_ = true;
        return;
    }
    if (IsDebugMode())
        showNotice(QStringLiteral("In debug mode"));
    flags = SendFlags{};
    // Clearing an empty box would show a count of 0, and the count starts empty.
    if (!ui_->message1->toPlainText().isEmpty())
        ui_->message1->clear();
    ClearDetectionState();
    if (!StartupComPort.isEmpty())
        return;
    // Modem auto-detection (COM4 down to COM1, "AT", Timer2) starts here once it is built.
}

void TMainForm::ClearDetectionState()
{
    DetectAnswer.clear();
    DetectPort = 0;
    DetectDeadline = 0;
    DetectTicks = 0;
    DetectFound = false;
}

db::TwwTable *TMainForm::tableOf(TableId table)
{
    switch (table) {
    case TableId::Users:
        return &BusersT;
    case TableId::Services:
        return &PagerCompT;
    case TableId::Modems:
        return &ModemsT;
    case TableId::MsgLog:
        return &MsgLogT;
    case TableId::SchedMsg:
        return &SchedMsgT;
    case TableId::Groups:
        return &GroupsT;
    case TableId::QuickMsg:
        return &QuickMsgT;
    }
    return nullptr;
}

void TMainForm::closeTable(TableId table)
{
    tableOf(table)->close();
}

xbase::Status TMainForm::openTable(TableId table)
{
    // The data set raises its refusal through the environment; catch it here so that the caller
    // shows it once, then hand errors back to the application's box.
    QString refusal;
    env_->setErrorHandler([&refusal](const QString &message) { refusal = message; });
    const bool opened = tableOf(table)->open();
    env_->setErrorHandler(db::ApplicationErrorBox(*boxes_));
    if (opened)
        return xbase::Status::ok();
    return xbase::Status::error(refusal.toStdString());
}

void TMainForm::showNotice(const QString &text)
{
    ShowNotice(*boxes_, text);
}

void TMainForm::setSystemForm(TSystemForm *systemForm)
{
    systemForm_ = systemForm;
}

QWidget *TMainForm::createdWindow(const QString &className) const
{
    for (const OnDemandWindow *entry :
         {&usersForm_, &pagerCompForm_, &msgLogForm_, &groupsForm_, &quickMsgForm_,
          &quickMsgDialog_, &scheduleForm_, &aboutBox_})
        if (className == QLatin1String(entry->className))
            return entry->created ? entry->window.data() : nullptr;
    return nullptr;
}

void TMainForm::openOnDemand(OnDemandWindow &entry)
{
    if (!entry.created || entry.window.isNull()) {
        if (&entry == &aboutBox_)
            entry.window = new AboutBox(this);
        else
            entry.window = new PlaceholderWindow(QLatin1String(entry.className),
                                                 QLatin1String(entry.caption), this);
        entry.created = true;
    }
    entry.window->show();
    entry.window->raise();
    entry.window->activateWindow();
}

bool TMainForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    if (event->type() == QEvent::Close) {
        // Closing the main window ends the run, whatever other windows are open.
        QCoreApplication::quit();
    }
    return QMainWindow::event(event);
}

void TMainForm::FormActivate()
{
    if (startupFailed_)
        return;
    BusersT.refresh();
    GroupsT.refresh();
    PagerCompApollo.seek(fieldText(BusersT, FieldName::PAGERCOMP));
}

void TMainForm::wwDBLookupCombo1Change()
{
    BusersT.refresh();
    PagerCompApollo.seek(fieldText(BusersT, FieldName::PAGERCOMP));
    ui_->pager_id2->setText(fieldText(BusersT, FieldName::PAGER_ID));
    ui_->pagercompL->setText(fieldText(PagerCompT, FieldName::PAGERCOMP));
}

void TMainForm::SendGroupClick()
{
    db::TwwDBLookupCombo *userBox = ui_->wwDBLookupCombo1;
    db::TwwDBLookupCombo *groupBox = ui_->GroupLook;
    if (ui_->SendGroup->isChecked()) {
        userBox->setEnabled(false);
        emptyLookupBoxes();
        groupBox->setEnabled(true);
        ui_->pager_id2->hide();
        ui_->pagercompL->hide();
        groupBox->setFocus();
    } else {
        emptyLookupBoxes();
        BusersT.refresh();
        userBox->setEnabled(true);
        groupBox->setEnabled(false);
        ui_->pager_id2->setText(QString());
        ui_->pagercompL->setText(QString());
        ui_->pager_id2->show();
        ui_->pagercompL->show();
        userBox->setFocus();
    }
}

void TMainForm::emptyLookupBoxes()
{
    // Each box whose text this changes runs wwDBLookupCombo1Change on the way.
    ui_->GroupLook->setText(QString());
    ui_->wwDBLookupCombo1->setText(QString());
}

void TMainForm::message1Change()
{
    ui_->Numchars->setText(QString::number(ui_->message1->characterCount()));
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    // message1Enter and message1Exit refresh the count as a change does.
    if (watched == ui_->message1 &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        message1Change();
    return QMainWindow::eventFilter(watched, event);
}

QString TMainForm::fieldText(const db::TwwTable &table, const char *name)
{
    const db::TField *field = table.findField(QLatin1String(name));
    return field != nullptr ? field->asString() : QString();
}

QDateTime TMainForm::now() const
{
    return clock_();
}

void TMainForm::BitBtn2Click()
{
    ui_->message1->appendText(DateStampText(now().date(), SystemDateTimeSeparators()));
}

void TMainForm::BitBtn3Click()
{
    ui_->message1->appendText(TimeOfDayStampText(now().time(), SystemDateTimeSeparators()));
}

void TMainForm::BitBtn4Click()
{
    ui_->message1->clear();
    ui_->Numchars->setText(QStringLiteral("0"));
}

void TMainForm::Setup1Click()
{
    if (systemForm_.isNull())
        return;
    systemForm_->show();
    systemForm_->raise();
    systemForm_->activateWindow();
}

void TMainForm::ReIndex1Click()
{
    tellwave::data::ReIndexAll(*this);
}

void TMainForm::Help2Click()
{
    help_->showContents();
    help_->showTopic(tellwave::helptopic::Contents);
}

void TMainForm::Timer1Timer()
{
    ui_->TimeofDay->setText(clockText(now().time()));
    // The scheduler's tick comes here once the Send Later window is built.
}
