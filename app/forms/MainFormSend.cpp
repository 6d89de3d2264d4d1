// The main window's send routine and status memo: what the window reads and shows around the
// request building, retries and wording of app/send.

#include "app/data/TableLayouts.h"
#include "app/forms/DebugMode.h"
#include "app/forms/MainForm.h"
#include "app/forms/SystemForm.h"
#include "app/send/BuildRequest.h"
#include "app/send/MessageLogTexts.h"
#include "app/send/PageCall.h"
#include "app/send/RequestRules.h"
#include "app/send/SendBusyGuard.h"
#include "app/send/SingleUserSend.h"
#include "app/send/StatusMemoModel.h"
#include "ui_MainForm.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>

namespace FieldName = tellwave::data::FieldName;

namespace
{

bool setFieldValue(db::TwwTable &table, const char *name, const QString &value)
{
    db::TField *field = table.fieldByName(QLatin1String(name));
    return field != nullptr && field->setAsString(value);
}

const QString GroupSendNotAvailable =
    QStringLiteral("Group messages cannot be sent yet: not available in this version.");
const QString NumericPageNotAvailable =
    QStringLiteral("Numeric-only pages cannot be sent yet: not available in this version.");

} // namespace

SendConfiguration TMainForm::configurationNow() const
{
    SendConfiguration config;
    const TSystemForm *systemForm = context_.systemForm;
    if (systemForm == nullptr)
        return config;
    config.comport = systemForm->comPort();
    config.modemInit = systemForm->modemInit();
    config.pulseDial = systemForm->pulseDial();
    config.outsideLine = systemForm->outsideLine();
    config.deliveryRetries = systemForm->deliveryRetries();
    config.yourName = systemForm->yourName();
    config.compName = systemForm->companyName();
    return config;
}

void TMainForm::Show_Status(const QString &text)
{
    ui_->Sending->hide();
    QPlainTextEdit *memo = ui_->StatusMemo;
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->hide();
    const StatusContext context{fieldText(BusersT, FieldName::USERNAME),
                                fieldText(GroupsT, FieldName::GROUP),
                                ui_->message1->displayLines().value(0)};
    NoteScheduledSend(statusMemo_->addEntry(text, context), flags);
    memo->setPlainText(statusMemo_->lines().join(QLatin1Char('\n')));
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->show();
    memo->verticalScrollBar()->setValue(0);
}

void TMainForm::BitBtn6Click()
{
    ui_->StatusMemo->setEnabled(false);
    statusMemo_->clear();
    ui_->StatusMemo->setPlainText(statusMemo_->lines().join(QLatin1Char('\n')));
    ui_->StatusMemo->setEnabled(true);
}

void TMainForm::SpeedButton1Click()
{
    const SendBusyGuard busy(flags);
    if (!busy.acquired())
        return;
    const bool groupMode = ui_->SendGroup->isChecked();

    if (!groupMode) {
        if (ui_->wwDBLookupCombo1->text().isEmpty()) {
            showNotice(SelectUserFirstNotice());
            return;
        }
        const QString userName = fieldText(BusersT, FieldName::USERNAME);
        if (BusersApollo.seek(userName) == 0) {
            Show_Status(UserNotFoundStatusText(userName));
            return;
        }
    }

    SendInput input;
    const QRect frame = frameGeometry();
    const QRect box = ui_->message1->geometry();
    input.placement = {frame.top(), frame.left(), box.top(), box.left()};
    ui_->Sending->show();
    input.config = configurationNow();
    input.service = {fieldText(PagerCompT, FieldName::HOST_TEL),
                     fieldText(PagerCompT, FieldName::HOST_SPEED),
                     fieldText(PagerCompT, FieldName::HOST_CHARS).toInt(),
                     fieldText(PagerCompT, FieldName::HOST_PASSW)};
    input.pagerId = fieldText(BusersT, FieldName::PAGER_ID);
    input.debugMode = IsDebugMode();
    ui_->message1->selectAll();
    input.messageLines = ui_->message1->displayLines();
    PageRequest request = BuildSendRequest(input);
    const int retryCount = RetryCount(input.config.deliveryRetries);

    if (ui_->messagelog->isChecked()) {
        const MessageLogTexts log = MakeMessageLogTexts(
            now(), SystemDateTimeSeparators(), groupMode, fieldText(BusersT, FieldName::USERNAME),
            fieldText(GroupsT, FieldName::GROUP), input.messageLines);
        // A refused append or post has shown its error; like any failing step it ends the send
        // before the library is called.
        if (!MsgLogT.append())
            return;
        setFieldValue(MsgLogT, FieldName::DDATE, log.ddate);
        setFieldValue(MsgLogT, FieldName::DTIME, log.dtime);
        setFieldValue(MsgLogT, FieldName::USERNAME, log.username);
        ui_->message1->selectAll();
        ui_->message1->copy();
        setFieldValue(MsgLogT, FieldName::MSG, log.msg.join(QStringLiteral("\r\n")));
        if (!MsgLogT.post()) {
            MsgLogT.cancel();
            return;
        }
    }

    if (groupMode) {
        // The group path: one session per paging service of the members.
        Show_Status(GroupSendNotAvailable);
    } else if (request.isNumericOnly()) {
        // The numeric-only page: the pager's own number and the message's digits.
        Show_Status(NumericPageNotAvailable);
    } else {
        const QString status = SendSingleUser(request, retryCount, CallKestrelPage,
                                              [this](const QString &text) { showNotice(text); });
        Show_Status(status);
    }

    if (isMinimized())
        showNormal();
    // The mode switch runs only when this changes the box, as a click would: after a group
    // message it empties both boxes, while a send to one user leaves the user box as it was.
    ui_->SendGroup->setChecked(false);
}
