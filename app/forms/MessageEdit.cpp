/*
 * Holds a message to its length limit by trimming after the fact. Whatever changes the document,
 * be it typing, pasting or code, raises contentsChange, and onContentsChange cuts the tail of the
 * new text if the total is too long. putStoredLines works through the same path with a raised
 * limit.
 */
#include "app/forms/MessageEdit.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

MessageEdit::MessageEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    connect(document(), &QTextDocument::contentsChange, this, &MessageEdit::onContentsChange);
}

QStringList MessageEdit::displayLines() const
{
    QStringList lines;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const QTextLayout *layout = block.layout();
        // A paragraph without a layout has no wrap points yet, so it goes in as one entry.
        if (layout == nullptr || layout->lineCount() == 0) {
            lines.append(text);
            continue;
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines.append(text.mid(line.textStart(), line.textLength()));
        }
    }
    // An empty box has no lines, as the operator sees none.
    if (lines.size() == 1 && lines.first().isEmpty())
        lines.clear();
    return lines;
}

void MessageEdit::appendText(const QString &text)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

void MessageEdit::putStoredLines(const QStringList &lines)
{
    const int noted = maxLength_;
    // setPlainText raises contentsChange before it returns, so the trim sees the raised limit.
    // Afterwards a text over the normal limit stays, but further additions are dropped until it is
    // shortened.
    maxLength_ = noted + StoredMessageAllowance;
    setPlainText(lines.join(QLatin1Char('\n')));
    maxLength_ = noted;
}

void MessageEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MessageEdit::onContentsChange(int position, int, int charsAdded)
{
    if (trimming_ || maxLength_ <= 0 || charsAdded <= 0)
        return;
    const QString all = toPlainText();
    int excess = MessageBoxLength(all) - maxLength_;
    if (excess <= 0)
        return;
    // Drop the end of what was just added, counting line breaks as two, until the text fits.
    int end = std::min(position + charsAdded, static_cast<int>(all.size()));
    // With a limit of 10 and 8 characters present, adding "x", a break and "yz" makes 13, an
    // excess of 3. Dropping z, y and the break (two) leaves 9. The walk stops at position, so
    // older text is never cut.
    int start = end;
    while (excess > 0 && start > position) {
        --start;
        excess -= all.at(start) == u'\n' ? 2 : 1;
    }
    trimming_ = true;
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    trimming_ = false;
}
