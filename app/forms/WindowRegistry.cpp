/*
 * Keeps one entry per class name, holding a factory and a guarded pointer to the window it made.
 * Registration fills in the factory, create() runs it on demand, and open() adds showing the
 * result. The context built here is passed to each factory, so windows reach the shared services
 * and this registry through it.
 */
#include "app/forms/WindowRegistry.h"

#include "app/forms/FormChrome.h"
#include "app/forms/PlaceholderWindow.h"

WindowRegistry::WindowRegistry(db::TApolloEnv &env, db::BoxService &boxes, twhelp::HelpViewer &help,
                               ProgramDataSets &data)
{
    context_.env = &env;
    context_.boxes = &boxes;
    context_.help = &help;
    context_.data = &data;
    context_.windows = this;
}

WindowRegistry::~WindowRegistry()
{
    // A window with a parent is left to that parent, and the guarded pointer is null for one
    // already destroyed, so nothing is deleted twice.
    for (auto &[name, entry] : entries_)
        if (!entry.window.isNull() && entry.window->parent() == nullptr)
            delete entry.window.data();
}

void WindowRegistry::add(const QString &className, Factory factory)
{
    // Replaces only the factory; a window already made under this name stays and is still
    // returned.
    entries_[className].factory = std::move(factory);
}

void WindowRegistry::addPlaceholder(const QString &className, const QString &caption)
{
    add(className, [className, caption](WindowContext &, QWidget *parent) -> QWidget * {
        return new PlaceholderWindow(className, caption, parent);
    });
}

bool WindowRegistry::isRegistered(const QString &className) const
{
    const auto found = entries_.find(className);
    return found != entries_.end() && found->second.factory;
}

QWidget *WindowRegistry::window(const QString &className) const
{
    const auto found = entries_.find(className);
    return found != entries_.end() ? found->second.window.data() : nullptr;
}

QWidget *WindowRegistry::create(const QString &className)
{
    const auto found = entries_.find(className);
    if (found == entries_.end() || !found->second.factory)
        return nullptr;
    Entry &entry = found->second;
    // A null pointer means never made or since destroyed; either way a new window is made, under
    // whatever main window the context holds now.
    if (entry.window.isNull())
        entry.window = entry.factory(context_, context_.mainWindow);
    return entry.window.data();
}

QWidget *WindowRegistry::open(const QString &className)
{
    QWidget *made = create(className);
    if (made != nullptr)
        ShowFormWindow(*made);
    return made;
}
