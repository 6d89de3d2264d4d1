/*
 * Puts up the program's notice, delete question and warning through the caller's box service, and
 * turns the operator's answer into a bool.
 */
#include "MessageBoxes.h"

#include "platform/db/BoxService.h"
#include "platform/db/TwwTable.h"

void ShowNotice(db::BoxService &boxes, const QString &text)
{
    constexpr qsizetype NoticeLimit = 255;
    boxes.show({db::BoxKind::Information, QStringLiteral("Information"), text.left(NoticeLimit),
                db::BoxButtons::Ok});
}

bool ConfirmAndDelete(db::BoxService &boxes, db::TwwTable &table)
{
    const db::BoxButton answer =
        boxes.show({db::BoxKind::Confirmation, QStringLiteral("Confirm"),
                    QStringLiteral("Delete Record?"), db::BoxButtons::YesCancel});
    // The delete runs only after a Yes. False can mean a refusal or a delete that failed, so
    // callers cannot tell these apart.
    return answer == db::BoxButton::Yes && table.deleteRecord();
}

bool ConfirmWarning(db::BoxService &boxes, const QString &text)
{
    return boxes.show({db::BoxKind::Warning, QStringLiteral("Warning"), text,
                       db::BoxButtons::OkCancel}) == db::BoxButton::Ok;
}
