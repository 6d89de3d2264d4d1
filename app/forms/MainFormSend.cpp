// The main window's send and status memo: the window gathers what the send routine of app/send
// reads, does what it asks, and restores itself once a send has ended.

#include "app/data/GroupMembers.h"
#include "app/data/TableLayouts.h"
#include "app/forms/DebugMode.h"
#include "app/forms/MainForm.h"
#include "app/forms/SystemForm.h"
#include "app/forms/TextRoutines.h"
#include "app/send/PageCall.h"
#include "app/send/SendRoutine.h"
#include "app/send/StatusMemoModel.h"
#include "ui_MainForm.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>

namespace FieldName = tellwave::data::FieldName;

namespace
{

bool seekExactly(db::TApollo &seek, const db::TwwTable &table, const char *field,
                 const QString &key)
{
    return seek.seek(key) != 0 && TMainForm::fieldText(table, field) == RightTrim(key);
}

bool setFieldValue(db::TwwTable &table, const char *name, const QString &value)
{
    db::TField *field = table.fieldByName(QLatin1String(name));
    return field != nullptr && field->setAsString(value);
}

// What the send routine asks of the main window.
class MainFormSendSteps : public SendSteps
{
public:
    explicit MainFormSendSteps(TMainForm &form) : form_(form) {}

    bool seekUser(const QString &userName) override
    {
        return form_.BusersApollo.seek(userName) != 0;
    }
    void showNotice(const QString &text) override { form_.showNotice(text); }
    void showStatus(const QString &text) override { form_.Show_Status(text); }
    void showSending() override
    {
        form_.ui()->Sending->show();
        // A started send leaves the whole message selected.
        form_.ui()->message1->selectAll();
    }
    void hideSending() override { form_.ui()->Sending->hide(); }
    bool writeMessageLog(const MessageLogTexts &record) override
    {
        db::TwwTable &log = form_.MsgLogT;
        if (!log.append())
            return false;
        setFieldValue(log, FieldName::DDATE, record.ddate);
        setFieldValue(log, FieldName::DTIME, record.dtime);
        setFieldValue(log, FieldName::USERNAME, record.username);
        form_.ui()->message1->selectAll();
        form_.ui()->message1->copy();
        setFieldValue(log, FieldName::MSG, record.msg.join(QStringLiteral("\r\n")));
        if (!log.post()) {
            log.cancel();
            return false;
        }
        return true;
    }
    std::int16_t callLibrary(PageRequest &request) override { return CallKestrelPage(request); }

    GroupMemberNames readGroupMembers(const QString &group) override
    {
        const tellwave::data::GroupMemberFile file = tellwave::data::ReadGroupMembers(group);
        using Found = tellwave::data::GroupMemberFile::Outcome;
        GroupMemberNames names;
        names.outcome = file.outcome == Found::Loaded   ? GroupMemberNames::Outcome::Loaded
                        : file.outcome == Found::Failed ? GroupMemberNames::Outcome::Failed
                                                        : GroupMemberNames::Outcome::Missing;
        names.names = file.names;
        names.error = file.error;
        return names;
    }
    std::optional<MemberRecord> lookUpMember(const QString &userName) override
    {
        // A seek finds the first key that starts with the text: only the member's own record
        // counts, so a name missing from the table never pages someone whose name begins alike.
        if (!seekExactly(form_.BusersApollo, form_.BusersT, FieldName::USERNAME, userName))
            return std::nullopt;
        return MemberRecord{TMainForm::fieldText(form_.BusersT, FieldName::PAGERCOMP),
                            TMainForm::fieldText(form_.BusersT, FieldName::PAGER_ID)};
    }
    std::optional<ServiceFields> seekService(const QString &service) override
    {
        if (!seekExactly(form_.PagerCompApollo, form_.PagerCompT, FieldName::PAGERCOMP, service))
            return std::nullopt;
        db::TwwTable &services = form_.PagerCompT;
        return ServiceFields{TMainForm::fieldText(services, FieldName::HOST_TEL),
                             TMainForm::fieldText(services, FieldName::HOST_SPEED),
                             TMainForm::fieldText(services, FieldName::HOST_CHARS).toInt(),
                             TMainForm::fieldText(services, FieldName::HOST_PASSW)};
    }
    void restoreCurrentService() override
    {
        form_.BusersT.refresh();
        form_.PagerCompApollo.seek(TMainForm::fieldText(form_.BusersT, FieldName::PAGERCOMP));
    }

private:
    TMainForm &form_;
};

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
    config.directMesgDelay = systemForm->directMesgDelay();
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

bool TMainForm::alignViewsWithUserBox()
{
    const QString shown = ui_->wwDBLookupCombo1->text();
    const auto shownIsCurrent = [&] {
        return !BusersT.eof() && !BusersT.isEmpty() &&
               fieldText(BusersT, FieldName::USERNAME) == shown;
    };
    if (!shownIsCurrent() && (BusersApollo.seek(shown) == 0 || !shownIsCurrent()))
        return false;
    const QString service = fieldText(BusersT, FieldName::PAGERCOMP);
    if (fieldText(PagerCompT, FieldName::PAGERCOMP) != service || PagerCompT.eof())
        PagerCompApollo.seek(service);
    return true;
}

void TMainForm::SpeedButton1Click()
{
    SendState state;
    state.groupMode = ui_->SendGroup->isChecked();
    state.userBoxText = ui_->wwDBLookupCombo1->text();
    state.userName = fieldText(BusersT, FieldName::USERNAME);
    // The send goes to the user the box shows, or to nobody: Re-Index, a refresh, another window
    // or a failed seek may have moved the views since the box was chosen. Not while a send runs,
    // whose views are its own.
    if (!flags.sendBusy && !state.groupMode && !state.userBoxText.isEmpty()) {
        if (alignViewsWithUserBox())
            state.userName = fieldText(BusersT, FieldName::USERNAME);
        else
            state.userName = state.userBoxText; // which the routine then reports not found
        state.userService = fieldText(BusersT, FieldName::PAGERCOMP);
        state.userServiceCurrent = !PagerCompT.eof() && !PagerCompT.isEmpty() &&
                                   fieldText(PagerCompT, FieldName::PAGERCOMP) == state.userService;
    }
    state.groupName = fieldText(GroupsT, FieldName::GROUP);
    state.messageLog = ui_->messagelog->isChecked();
    state.clock = clock_;
    state.separators = SystemDateTimeSeparators();
    SendInput &input = state.input;
    const QRect frame = frameGeometry();
    const QRect box = ui_->message1->geometry();
    input.placement = {frame.top(), frame.left(), box.top(), box.left()};
    input.config = configurationNow();
    input.service = {fieldText(PagerCompT, FieldName::HOST_TEL),
                     fieldText(PagerCompT, FieldName::HOST_SPEED),
                     fieldText(PagerCompT, FieldName::HOST_CHARS).toInt(),
                     fieldText(PagerCompT, FieldName::HOST_PASSW)};
    input.pagerId = fieldText(BusersT, FieldName::PAGER_ID);
    input.debugMode = IsDebugMode();
    input.messageLines = ui_->message1->displayLines();

    MainFormSendSteps steps(*this);
    if (RunSend(state, flags, steps) != SendEnd::Ended)
        return;
    if (isMinimized())
        showNormal();
    // The mode switch runs only when this changes the box, as a click would: after a group
    // message it empties both boxes, while a send to one user leaves the user box as it was.
    ui_->SendGroup->setChecked(false);
}
