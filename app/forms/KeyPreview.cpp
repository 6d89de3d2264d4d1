#include "app/forms/KeyPreview.h"

#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QWidget>

bool IsCarriageReturnKey(const QKeyEvent &key)
{
    if (key.modifiers() & Qt::AltModifier)
        return false;
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        return !(key.modifiers() & Qt::ControlModifier);
    // Ctrl+M: character 13 from another key.
    return key.text() == QStringLiteral("\r");
}

namespace
{

// Reaches the protected step of the focus chain that Tab takes.
struct FocusChain : QWidget {
    using QWidget::focusNextPrevChild;
};

class KeyPreviewFilter : public QObject
{
public:
    KeyPreviewFilter(QWidget &window, KeyPressHandler keyPress)
        : QObject(&window), window_(window), keyPress_(std::move(keyPress))
    {
        watch(&window);
        for (QWidget *child : window.findChildren<QWidget *>())
            watch(child);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildPolished) {
            // Controls made later (a combo box's edit, for one) are watched as well.
            if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                watch(child);
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (widget == nullptr || widget->window() != &window_)
            return false;
        // A key the control leaves goes on to its parents; the window sees it once, first.
        if (const QWidget *focused = QApplication::focusWidget();
            focused != nullptr ? widget != focused : widget != &window_)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        QChar typed;
        if (IsCarriageReturnKey(*key))
            typed = QChar(u'\r');
        else if (!key->text().isEmpty() && !(key->modifiers() & Qt::AltModifier))
            typed = key->text().front();
        else // with Alt a key is a menu key, not a character
            return false;
        return keyPress_(typed);
    }

private:
    void watch(QWidget *widget)
    {
        widget->removeEventFilter(this);
        widget->installEventFilter(this);
    }

    QWidget &window_;
    KeyPressHandler keyPress_;
};

} // namespace

void InstallKeyPreview(QWidget &window, KeyPressHandler keyPress)
{
    new KeyPreviewFilter(window, std::move(keyPress));
}

bool EnterAsTab(QWidget &window, QChar key)
{
    if (key != QChar(u'\r'))
        return false;
    QWidget *target = &window;
    QMetaObject::invokeMethod(
        target,
        [target] {
            bool (QWidget::*next)(bool) = &FocusChain::focusNextPrevChild;
            (target->*next)(true);
        },
        Qt::QueuedConnection);
    return true;
}
