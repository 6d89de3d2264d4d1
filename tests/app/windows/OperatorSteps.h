#pragma once
// What the operator does, for the tests of the data-entry windows: typing, where each key goes to
// the control that has the focus at that moment (so a grid's cell editor that the first key
// opened takes the rest), and opening a window by a menu key of another.

#include "WindowFixture.h"
#include "platform/db/TField.h"
#include "platform/db/TwwTable.h"

#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>
#include <initializer_list>
#include <utility>

namespace windowtest
{

inline void typeText(const QString &text)
{
    for (const QChar c : text) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus != nullptr, "no control has the focus");
        QTest::keyClick(focus, c.toLatin1());
    }
}

// Types into one control whatever has the focus (the edit of a lookup box, for one).
inline void typeInto(QWidget *control, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(control, c.toLatin1());
}

inline void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focus = QApplication::focusWidget();
    QVERIFY2(focus != nullptr, "no control has the focus");
    QTest::keyClick(focus, key, modifiers);
}

// Puts the focus into `control` and replaces its text by `text`, as select-all and typing do.
inline void retype(QLineEdit *control, const QString &text)
{
    control->setFocus();
    control->selectAll();
    if (text.isEmpty())
        QTest::keyClick(control, Qt::Key_Backspace);
    else
        typeText(text);
}

// Waits until the window is the program's active window. The windows are transient children of
// the main window, whose own activation would already satisfy QTest::qWaitForWindowActive.
inline bool waitActive(QWidget &window)
{
    return QTest::qWaitFor([&window] { return window.isActiveWindow(); });
}

// Makes another window of the program active, so that coming back is an activation.
inline bool activate(QWidget &window)
{
    window.show();
    window.activateWindow();
    return waitActive(window);
}

// Activates `from`, presses Alt+`key` there and waits for the window registered as `className`.
template <class Window>
Window *openByMenuKey(WindowFixture &f, QWidget &from, Qt::Key key, const char *className)
{
    if (!activate(from))
        return nullptr;
    QTest::keyClick(&from, key, Qt::AltModifier);
    auto *window = f.windows.windowAs<Window>(QLatin1String(className));
    if (window == nullptr || !waitActive(*window))
        return nullptr;
    return window;
}

// Appends a record through one of the program's data sets, as another window would.
inline void appendRecord(db::TwwTable &table,
                         std::initializer_list<std::pair<const char *, QString>> values)
{
    QVERIFY(table.append());
    for (const auto &[field, value] : values)
        QVERIFY2(table.fieldByName(QLatin1String(field))->setAsString(value), field);
    QVERIFY(table.post());
}

} // namespace windowtest
