#include "TDBEdit.h"

#include "TField.h"

#include <QKeyEvent>

namespace db {

TDBEdit::TDBEdit(QWidget *parent) : QLineEdit(parent)
{
    link_.setPendingText([this] { return text(); });
    connect(&link_, &FieldDataLink::reload, this, &TDBEdit::reload);
    connect(&link_, &FieldDataLink::stateChange, this, &TDBEdit::reload);
    connect(this, &QLineEdit::textEdited, this, &TDBEdit::onTextEdited);
    reload();
}

void TDBEdit::setPasswordDisplay(bool on)
{
    setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}

void TDBEdit::reload()
{
    if (link_.modified())
        return;
    TField *field = link_.field();
    loading_ = true;
    // Memo fields have no width to bound the text by.
    setMaxLength(field != nullptr && field->kind() != FieldKind::Memo && field->size() > 0 ? field->size() : 32767);
    const QString value = link_.fieldText();
    if (text() != value)
        setText(value);
    loading_ = false;
}

void TDBEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && link_.modified()) {
        link_.setModified(false);
        reload();
        selectAll();
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool changesText = (!typed.isEmpty() && typed.at(0).isPrint()) || event->key() == Qt::Key_Backspace ||
                             event->key() == Qt::Key_Delete || event->matches(QKeySequence::Paste) ||
                             event->matches(QKeySequence::Cut);
    if (changesText && !link_.edit()) {
        event->accept();
        return;
    }
    if (upperCase_ && !typed.isEmpty() && typed != typed.toUpper()) {
        QKeyEvent upper(event->type(), event->key(), event->modifiers(), typed.toUpper(), event->isAutoRepeat(),
                        static_cast<ushort>(event->count()));
        QLineEdit::keyPressEvent(&upper);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TDBEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (!link_.edit())
        return;
    QLineEdit::inputMethodEvent(event);
}

void TDBEdit::onTextEdited()
{
    if (loading_)
        return;
    // Text that reached the edit some other way (a drop, the context menu) obeys the same rule.
    if (!link_.edit()) {
        reload();
        return;
    }
    if (upperCase_ && text() != text().toUpper()) {
        const int position = cursorPosition();
        setText(text().toUpper());
        setCursorPosition(position);
    }
    link_.setModified(true);
}

void TDBEdit::focusOutEvent(QFocusEvent *event)
{
    link_.updateRecord();
    QLineEdit::focusOutEvent(event);
}

} // namespace db
