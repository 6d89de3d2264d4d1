#include "app/forms/ScheduledSend.h"

#include "app/data/TableLayouts.h"
#include "app/forms/MainForm.h"
#include "app/forms/ProgramDataSets.h"
#include "app/forms/Schedule.h"
#include "app/forms/WindowRegistry.h"
#include "app/send/ScheduleRules.h"
#include "platform/db/ApplicationErrorBox.h"
#include "platform/db/TField.h"
#include "ui_MainForm.h"

using tellwave::data::TableId;
namespace FieldName = tellwave::data::FieldName;

namespace
{

// A stored message up to 720 characters arrives whole in the 520-character box.
constexpr int ScheduledMessageAllowance = 200;
constexpr int GroupNameLength = 20;

// A record whose date or time cannot be read is taken out of the queue, kept in the table and
// visible in the scheduled messages window, instead of blocking every message behind it.
const QString NotToBeSent = QStringLiteral("N");

QString unreadableText(const QString &ddate, const QString &dtime,
                       const DateTimeSeparators &separators)
{
    if (!ReadScheduledDay(ddate, separators))
        return QStringLiteral("'%1' is not a valid date").arg(ddate);
    return QStringLiteral("'%1' is not a valid time").arg(dtime);
}

void setSelectByGroup(Ui::TMainForm &ui, bool on)
{
    // The mode switch runs only where the state changes, as a click would.
    ui.SendGroup->setChecked(on);
}

} // namespace

void SchedulerTick(TMainForm &main, WindowContext &context, const QString &clockText)
{
    auto *sendLater = context.windows->windowAs<TSchedule>(QStringLiteral("TSchedule"));
    if (sendLater == nullptr)
        return;
    sendLater->setTimeOfDay(clockText);
    if (main.flags.sendBusy)
        return;
    const QDateTime now = context.clock ? context.clock() : QDateTime::currentDateTime();
    if (now.time().second() % 5 != 0)
        return;
    if (!sendLater->sendMessagesTicked())
        return;
    if (main.flags.scheduledSendActive)
        return;
    main.flags.scheduledSendActive = true;

    db::TwwTable &sched = main.SchedMsgT;
    if (context.data->seek(TableId::SchedMsg).seek(QStringLiteral("Y")) != 0) {
        const std::uint32_t noted = sched.recNo();
        const QString ddate = TMainForm::fieldText(sched, FieldName::DDATE);
        const QString dtime = TMainForm::fieldText(sched, FieldName::DTIME);
        const DateTimeSeparators separators = SystemDateTimeSeparators();
        switch (JudgeScheduled(ddate, dtime, now, separators)) {
        case ScheduleVerdict::Wait:
            break;
        case ScheduleVerdict::DeleteUnsent:
            sched.deleteRecord();
            break;
        case ScheduleVerdict::Send:
            main.ui()->Sending->show();
            SendSchMsg(main);
            if (main.flags.scheduledSendSucceeded) {
                main.flags.scheduledSendSucceeded = false;
                // Another window may have appended or deleted meanwhile: only the noted record.
                if (sched.gotoRecord(noted))
                    sched.deleteRecord();
            }
            break;
        case ScheduleVerdict::Unreadable:
            db::ApplicationErrorBox (*context.boxes)(unreadableText(ddate, dtime, separators));
            if (sched.gotoRecord(noted) && sched.edit()) {
                if (db::TField *mustSend = sched.fieldByName(QLatin1String(FieldName::MustSend));
                    mustSend != nullptr && mustSend->setAsString(NotToBeSent) && sched.post())
                    break;
                sched.cancel();
            }
            break;
        }
    }
    sched.refresh();
    main.flags.scheduledSendActive = false;
}

void SendSchMsg(TMainForm &main)
{
    Ui::TMainForm &ui = *main.ui();
    const bool wasGroupMode = ui.SendGroup->isChecked();
    const QString recipient = TMainForm::fieldText(main.SchedMsgT, FieldName::USERNAME);
    const bool groupMessage = recipient.startsWith(QLatin1String("G:"));
    setSelectByGroup(ui, groupMessage);

    MessageEdit &box = *ui.message1;
    const int limit = box.maxLength();
    box.setMaxLength(limit + ScheduledMessageAllowance);
    QString message = TMainForm::fieldText(main.SchedMsgT, FieldName::MSG);
    message.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    box.setPlainText(message);
    box.setMaxLength(limit);

    bool found = false;
    if (groupMessage) {
        const QString group = recipient.mid(2, GroupNameLength).trimmed();
        ui.GroupLook->setText(group);
        found = main.GroupsApollo.seek(group) != 0;
    } else {
        ui.wwDBLookupCombo1->setText(recipient);
        found = main.BusersApollo.seek(recipient) != 0;
    }
    if (!found) {
        setSelectByGroup(ui, wasGroupMode);
        return;
    }
    if (!groupMessage) {
        ui.pager_id2->setText(TMainForm::fieldText(main.BusersT, FieldName::PAGER_ID));
        main.PagerCompApollo.seek(TMainForm::fieldText(main.BusersT, FieldName::PAGERCOMP));
        ui.pagercompL->setText(TMainForm::fieldText(main.PagerCompT, FieldName::PAGERCOMP));
        main.BusersT.refresh();
    }

    // Scheduled messages are never written to the message log.
    const bool wasLogging = ui.messagelog->isChecked();
    ui.messagelog->setChecked(false);
    main.SpeedButton1Click();
    ui.messagelog->setChecked(wasLogging);
    setSelectByGroup(ui, wasGroupMode);
}
