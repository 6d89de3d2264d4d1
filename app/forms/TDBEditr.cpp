/*
 * Moves focus to the next control on a carriage return and leaves other keys to the base edit.
 */
#include "TDBEditr.h"

#include "app/forms/KeyPreview.h"

#include <QKeyEvent>

TDBEditr::TDBEditr(QWidget *parent) : db::TDBEdit(parent) {}

void TDBEditr::keyPressEvent(QKeyEvent *event)
{
    if (IsCarriageReturnKey(*event)) {
        event->accept();
        focusNextChild();
        return;
    }
    db::TDBEdit::keyPressEvent(event);
}
