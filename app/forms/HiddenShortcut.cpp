#include "HiddenShortcut.h"

#include <QAction>
#include <QWidget>

QAction *AddHiddenShortcut(QWidget &window, const QKeySequence &keys, std::function<void()> handler)
{
    auto *action = new QAction(&window);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, &window,
                     [handler = std::move(handler)] { handler(); });
    window.addAction(action);
    return action;
}
