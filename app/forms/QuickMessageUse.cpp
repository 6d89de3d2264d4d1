#include "app/forms/QuickMessageUse.h"

#include "app/forms/MessageEdit.h"

#include <QPlainTextEdit>

void UseQuickMessage(const QPlainTextEdit &memo, MessageEdit &message1)
{
    // The body's own line breaks, not the places where the memo wraps it.
    message1.putStoredLines(memo.toPlainText().split(QLatin1Char('\n')));
}
