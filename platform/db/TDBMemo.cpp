#include "TDBMemo.h"

#include <QKeyEvent>
#include <QMimeData>

namespace db
{

TDBMemo::TDBMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    link_.setPendingText([this] { return toPlainText().replace(u'\n', QStringLiteral("\r\n")); });
    connect(&link_, &FieldDataLink::reload, this, &TDBMemo::reload);
    connect(this, &QPlainTextEdit::textChanged, this, &TDBMemo::onContentsChanged);
    reload();
}

void TDBMemo::setWordWrap(bool on)
{
    setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TDBMemo::reload()
{
    if (link_.modified())
        return;
    loading_ = true;
    // Stored memos end lines with CR LF; the editor holds LF only.
    QString value = link_.fieldText();
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (toPlainText() != value)
        setPlainText(value);
    lastText_ = toPlainText();
    loading_ = false;
}

void TDBMemo::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && link_.modified()) {
        link_.setModified(false);
        reload();
        event->accept();
        return;
    }
    if (FieldDataLink::changesText(*event, true) && !isReadOnly() && !link_.edit()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TDBMemo::insertFromMimeData(const QMimeData *source)
{
    if (!link_.edit())
        return;
    QPlainTextEdit::insertFromMimeData(source);
}

void TDBMemo::onContentsChanged()
{
    if (loading_)
        return;
    QString current = toPlainText();
    // A line break is stored as CR LF and counts as two characters.
    const auto storedLength = [](const QString &t) { return t.size() + t.count(u'\n'); };
    if (maxLength_ > 0 && storedLength(current) > maxLength_ &&
        storedLength(current) > storedLength(lastText_)) {
        loading_ = true;
        const int position = textCursor().position();
        setPlainText(lastText_);
        QTextCursor cursor = textCursor();
        cursor.setPosition(std::min<int>(position, static_cast<int>(lastText_.size())));
        setTextCursor(cursor);
        loading_ = false;
        return;
    }
    lastText_ = current;
    link_.setModified(true);
}

void TDBMemo::focusOutEvent(QFocusEvent *event)
{
    link_.updateRecord();
    QPlainTextEdit::focusOutEvent(event);
}

void TDBMemo::mouseDoubleClickEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    emit dblClick();
}

} // namespace db
