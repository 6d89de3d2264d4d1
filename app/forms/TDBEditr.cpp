#include "TDBEditr.h"

#include <QKeyEvent>

TDBEditr::TDBEditr(QWidget *parent) : db::TDBEdit(parent) {}

void TDBEditr::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        focusNextChild();
        return;
    }
    db::TDBEdit::keyPressEvent(event);
}
