#pragma once
// The windows of the program, by class name: each is created the first time it is asked for and
// kept for the rest of the run; later requests show the same window again.
//
// How to add a window (TUsersForm as the example)
// ------------------------------------------------
// 1. Its three files in app/forms: UsersForm.ui (the layout; the top widget is named after the
//    class, "TUsersForm"), UsersForm.h and UsersForm.cpp. List the .ui and .cpp in the
//    app_windows library of app/forms/CMakeLists.txt. Hold the generated Ui:: class by pointer.
// 2. The constructor takes the context and the parent, and sets up the shared look:
//        TUsersForm(WindowContext &context, QWidget *parent = nullptr);
//        ...
//        ui_->setupUi(this);
//        ApplyFormChrome(*this, {QSize(448, 300)});             // FormChrome.h
//    The context (WindowContext.h) carries the table environment, the box service, the help
//    viewer, the clock, this registry, the main and configuration windows, and the program's
//    data sets: context.data->table(TableId::Users), ->source(...), ->seek(...)
//    (ProgramDataSets.h). A window with tables of its own makes its data sets on *context.env
//    and names them with SetUpDataSet (ProgramDataSets.h).
//    The kit's routines: ShowNotice, ConfirmAndDelete (MessageBoxes.h), NavigateByKey
//    (NavigateByKey.h), AddHiddenShortcut (HiddenShortcut.h), InstallKeyPreview and EnterAsTab
//    (KeyPreview.h), TDBEditr (TDBEditr.h), InstallLookupKeyRule (LookupKeyRule.h).
//    A grid or navigator bar stands in the .ui as a plain widget under its name; PlaceGrid and
//    PlaceNavigator (PlaceholderControl.h) put the control in its place. FormActivation
//    (FormActivation.h) runs the window's activation handler, ConnectFieldExit (FieldExit.h) a
//    field's exit handler.
// 3. The one registration line, in RegisterWindows (WindowList.cpp), in place of its
//    placeholder:
//        windows.add<TUsersForm>(QStringLiteral("TUsersForm"));
//    Anything that opens it then calls context.windows->open(QStringLiteral("TUsersForm")).
// 4. Its test opens it offscreen over real tables in a scratch working directory, with every
//    box answered by a script (tests/support/WindowFixture.h):
//        WindowFixture f;                  // scratch directories, every window registered
//        f.startProgram();                 // tables made ready, main and configuration windows
//        TUsersForm *users = f.open<TUsersForm>("TUsersForm"); // shown and active
//        QVERIFY(users);
//        f.boxes.queueAnswer(db::BoxButton::Yes);              // the next box answers Yes
//    A window that needs no main window starts from f.makeTablesReady() instead. Link the test
//    with window_test_support (tests/support); the windows' ui_*.h are on its include path, so
//    the test can include "ui_UsersForm.h" to reach the controls.

#include "app/forms/WindowContext.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>

class WindowRegistry
{
public:
    // Makes the window; `parent` is the main window once there is one, else null.
    using Factory = std::function<QWidget *(WindowContext &context, QWidget *parent)>;

    // The services every window is given; the clock is the system clock until set in context().
    WindowRegistry(db::TApolloEnv &env, db::BoxService &boxes, twhelp::HelpViewer &help,
                   ProgramDataSets &data);
    // Deletes the windows it made that no parent owns.
    ~WindowRegistry();
    WindowRegistry(const WindowRegistry &) = delete;
    WindowRegistry &operator=(const WindowRegistry &) = delete;

    WindowContext &context() { return context_; }

    // Registers (or replaces) the factory for `className`.
    void add(const QString &className, Factory factory);
    template <class Window> void add(const QString &className)
    {
        add(className, [](WindowContext &context, QWidget *parent) -> QWidget * {
            return new Window(context, parent);
        });
    }
    // A stand-in window for one that is not built yet.
    void addPlaceholder(const QString &className, const QString &caption);
    bool isRegistered(const QString &className) const;

    // The window once made, null before (or for a name never registered).
    QWidget *window(const QString &className) const;
    template <class Window> Window *windowAs(const QString &className) const
    {
        return qobject_cast<Window *>(window(className));
    }
    // Makes the window on first use without showing it; null for a name never registered.
    QWidget *create(const QString &className);
    // Makes it on first use, then shows, raises and activates it, not modally.
    QWidget *open(const QString &className);

private:
    struct Entry {
        Factory factory;
        QPointer<QWidget> window;
    };

    WindowContext context_;
    std::map<QString, Entry> entries_;
};
