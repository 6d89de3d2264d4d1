#include "TDBEdit.h"

#include "EditMask.h"
#include "TField.h"

#include <QKeyEvent>

namespace db
{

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
    // Memo fields have no width to bound the text by; a mask may bound it further.
    int limit = field != nullptr && field->kind() != FieldKind::Memo && field->size() > 0
                    ? field->size()
                    : 32767;
    if (field != nullptr && EditMaskLength(field->editMask()) > 0)
        limit = std::min(limit, EditMaskLength(field->editMask()));
    // Setting the length again would drop the selection and the caret.
    if (maxLength() != limit)
        setMaxLength(limit);
    const QString value = link_.fieldText();
    if (text() != value)
        setText(value);
    loading_ = false;
}

void TDBEdit::keyPressEvent(QKeyEvent *event)
{
    // Escape undoes the edit and is taken here, changed text or not, so it never reaches the
    // window's cancel button in the middle of a record.
    if (event->key() == Qt::Key_Escape) {
        link_.setModified(false);
        reload();
        selectAll();
        event->accept();
        return;
    }
    const QString typed = event->text();
    if (FieldDataLink::changesText(*event, false) && (isReadOnly() || !link_.edit())) {
        event->accept();
        return;
    }
    if (TField *field = link_.field(); field != nullptr && typed.size() == 1 &&
                                       typed.at(0).isPrint() && !field->isValidChar(typed.at(0))) {
        event->accept();
        return;
    }
    if (upperCase_ && !typed.isEmpty() && typed != typed.toUpper()) {
        QKeyEvent upper(event->type(), event->key(), event->modifiers(), typed.toUpper(),
                        event->isAutoRepeat(), static_cast<ushort>(event->count()));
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
    QString shaped = upperCase_ ? text().toUpper() : text();
    if (TField *field = link_.field(); field != nullptr && !field->editMask().isEmpty())
        shaped = ApplyEditMaskCase(field->editMask(), shaped);
    if (shaped != text()) {
        const int position = cursorPosition();
        setText(shaped);
        setCursorPosition(position);
    }
    link_.setModified(true);
}

void TDBEdit::focusOutEvent(QFocusEvent *event)
{
    link_.updateRecord();
    QLineEdit::focusOutEvent(event);
    emit exited();
}

} // namespace db
