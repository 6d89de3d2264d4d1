/*
 * Turns a key code into at most one cursor move on the caller's table and reports nothing back.
 */
#include "NavigateByKey.h"

#include "platform/db/TwwTable.h"

void NavigateByKey(db::TwwTable &table, int key)
{
    switch (key) {
    case Qt::Key_Home:
        table.first();
        break;
    case Qt::Key_End:
        table.last();
        break;
    case Qt::Key_Up:
        table.prior();
        break;
    case Qt::Key_Down:
        table.next();
        break;
    default:
        break;
    }
}
