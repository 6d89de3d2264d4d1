#include "app/forms/MainForm.h"

#include "app/comm/ModemDetection.h"
#include "app/config/ProfileAccess.h"
#include "app/data/CreateDatabase.h"
#include "app/data/ReIndex.h"
#include "app/forms/AboutBox.h"
#include "app/forms/DebugMode.h"
#include "app/forms/FormChrome.h"
#include "app/forms/LookupKeyRule.h"
#include "app/forms/MessageBoxes.h"
#include "app/forms/ProgramDataSets.h"
#include "app/forms/ScheduledSend.h"
#include "app/forms/SystemForm.h"
#include "app/forms/WindowRegistry.h"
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
#include <QLocale>
#include <QShortcut>
#include <QStyle>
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

TMainForm::TMainForm(WindowContext &context, QWidget *parent)
    : QMainWindow(parent), BusersT(context.data->table(TableId::Users)),
      PagerCompT(context.data->table(TableId::Services)),
      GroupsT(context.data->table(TableId::Groups)), MsgLogT(context.data->table(TableId::MsgLog)),
      SchedMsgT(context.data->table(TableId::SchedMsg)),
      ModemsT(context.data->table(TableId::Modems)),
      QuickMsgT(context.data->table(TableId::QuickMsg)),
      BusersS(context.data->source(TableId::Users)),
      PagerCompS(context.data->source(TableId::Services)),
      GroupsS(context.data->source(TableId::Groups)),
      SchedMsgS(context.data->source(TableId::SchedMsg)),
      BusersApollo(context.data->seek(TableId::Users)),
      PagerCompApollo(context.data->seek(TableId::Services)),
      GroupsApollo(context.data->seek(TableId::Groups)), context_(context), ui_(new Ui::TMainForm),
      clock_(context.clock ? context.clock : Clock(SystemClockNow)), timer1_(new QTimer(this))
{
    ui_->setupUi(this);
    ApplyFormChrome(*this, {QSize(571, 345)});
    context_.mainForm = this;
    context_.mainWindow = this;
    ui_->Image1->setPixmap(AboutBox::programIcon().pixmap(32, 32));
    // White through the palette: a style sheet would reach the memo's scroll bar as well and draw
    // it unlike the message box's.
    QPalette memoColours = ui_->StatusMemo->palette();
    memoColours.setColor(QPalette::Base, Qt::white);
    ui_->StatusMemo->setPalette(memoColours);
    // The button without a caption shows the desktop theme's clear icon.
    ui_->BitBtn6->setIcon(QIcon::fromTheme(QStringLiteral("edit-clear"),
                                           style()->standardIcon(QStyle::SP_LineEditClearButton)));

    statusMemo_ = std::make_unique<StatusMemoModel>(clock_, SystemDateTimeSeparators());
    ui_->StatusMemo->setPlainText(statusMemo_->lines().join(QLatin1Char('\n')));

    setUpDataViews();
    connectMenu();

    timer1_->setInterval(1000);
    connect(timer1_, &QTimer::timeout, this, &TMainForm::Timer1Timer);

    detection_ = new ModemDetection({[this](const QString &text) { Show_Status(text); },
                                     [this](const QString &comPort) {
                                         TSystemForm *systemForm = context_.systemForm;
                                         if (!systemForm)
                                             return;
                                         systemForm->setComPort(comPort);
                                         systemForm->setModemInit(QString());
                                     }},
                                    this);

    FormCreate();
}

TMainForm::~TMainForm()
{
    if (context_.mainForm == this) {
        context_.mainForm = nullptr;
        context_.mainWindow = nullptr;
    }
    delete ui_;
}

void TMainForm::setUpDataViews()
{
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
            [this] { openOnDemand("TQuickMsgDialog"); });
    connect(ui_->BitBtn5, &QPushButton::clicked, this, [this] { openOnDemand("TSchedule"); });
    connect(ui_->Usuarios1, &QAction::triggered, this, [this] { openOnDemand("TUsersForm"); });
    connect(ui_->MsgLog1, &QAction::triggered, this, [this] { openOnDemand("TMsgLogF"); });
    connect(ui_->CompaiasBeepers1, &QAction::triggered, this,
            [this] { openOnDemand("TPagerCompForm"); });
    connect(ui_->Groups1, &QAction::triggered, this, [this] { openOnDemand("TGroupsF"); });
    connect(ui_->QuickMsg1, &QAction::triggered, this, [this] { openOnDemand("TQuickMsgF"); });
    connect(ui_->About1, &QAction::triggered, this, [this] { openOnDemand("TAboutBox"); });
    connect(ui_->Setup1, &QAction::triggered, this, &TMainForm::Setup1Click);
    connect(ui_->ReIndex1, &QAction::triggered, this, &TMainForm::ReIndex1Click);
    connect(ui_->Help2, &QAction::triggered, this, &TMainForm::Help2Click);
}

void TMainForm::FormCreate()
{
    // The windows made on first use start uncreated: the registry makes none before it is asked.
    StartupComPort = tellwave::config::StartupComPort();
    context_.env->setDeleted(true);
    if (const tellwave::data::StepOutcome outcome = tellwave::data::CreateDatabase(*context_.data);
        !outcome.ready()) {
        if (outcome.kind == tellwave::data::StepOutcome::Kind::IndexBlocked)
            showNotice(outcome.message);
        else
            db::ApplicationErrorBox{*context_.boxes}(outcome.message);
        startupFailed_ = true;
        return;
    }
    if (IsDebugMode())
        showNotice(QStringLiteral("In debug mode"));
    flags = SendFlags{};
    // Clearing an empty box would show a count of 0, and the count starts empty.
    if (!ui_->message1->toPlainText().isEmpty())
        ui_->message1->clear();
    detection_->Clear();
    if (StartupComPort.isEmpty())
        detection_->Start();
}

void TMainForm::showNotice(const QString &text)
{
    ShowNotice(*context_.boxes, text);
}

QWidget *TMainForm::createdWindow(const QString &className) const
{
    return context_.windows->window(className);
}

void TMainForm::openOnDemand(const char *className)
{
    context_.windows->open(QLatin1String(className));
}

bool TMainForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    if (event->type() == QEvent::Close) {
        // Closing the main window ends the run, whatever other windows are open; the windows
        // that the end of the run closes were not closed by the operator.
        if (context_.systemForm != nullptr)
            context_.systemForm->endOfRun();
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
    openOnDemand("TSystemForm");
}

void TMainForm::ReIndex1Click()
{
    tellwave::data::ReIndexAll(*context_.data);
}

void TMainForm::Help2Click()
{
    context_.help->showContents();
    context_.help->showTopic(tellwave::helptopic::Contents);
}

void TMainForm::Timer1Timer()
{
    const QString clock = clockText(now().time());
    ui_->TimeofDay->setText(clock);
    SchedulerTick(*this, context_, clock);
}
