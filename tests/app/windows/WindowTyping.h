#pragma once
// Typing as the operator does, for the tests of the data-entry windows: each key goes to the
// control that has the focus at that moment, so a grid's cell editor that the first key opened
// takes the rest.

#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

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

} // namespace windowtest
