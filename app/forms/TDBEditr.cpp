#include "TDBEditr.h"

#include <QKeyEvent>

bool IsCarriageReturnKey(const QKeyEvent &key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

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
