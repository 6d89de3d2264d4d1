/*
 * Shows the session's status line in a Qt widget and drives the session from that widget's timer.
 * Qt events are turned into messages for WindowProcedure, which runs a step, paints or destroys
 * the window. When a step reports the end, a close request is queued; closing destroys the window,
 * and its destroy message ends the attached loop. Destroying only hides the widget and parks it in
 * destroyedWindow, and FreeStatusWindow deletes it later.
 */
#include "StatusWindow.h"

#include "PagingSession.h"
#include "SessionStep.h"
#include "StatusField.h"
#include "kestrel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QThread>
#include <QTimerEvent>
#include <QWidget>

namespace tellwav
{

namespace
{

const QColor LightGrey(192, 192, 192);

class StatusWidget final : public QWidget
{
public:
    StatusWidget()
        : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
    {
        setWindowTitle(QStringLiteral("Tellwave Status"));
        QPalette grey = palette();
        grey.setColor(QPalette::Window, LightGrey);
        setPalette(grey);
        setAutoFillBackground(true);
        // Its closing ends a session, never the caller's application.
        setAttribute(Qt::WA_QuitOnClose, false);
    }

    // True only while Qt is inside paintEvent, the one place where a QPainter may draw on the
    // widget. It lets the paint message tell a real paint from a request for one.
    bool painting = false;
    int timerId = 0;
    bool sessionEnded = false;

    void drawStatusField()
    {
        QPainter painter(this);
        // Opaque text fills the background behind its characters, so that background is given the
        // window's own grey.
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(LightGrey);
        // y 2 is the top of the text, so the baseline lies one ascent lower.
        painter.drawText(0, 2 + painter.fontMetrics().ascent(),
                         QString::fromLatin1(StatusField(), StatusFieldWidth));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        painting = true;
        WindowProcedure(this, KESTREL_WM_PAINT, 0, 0);
        painting = false;
    }
    void timerEvent(QTimerEvent *event) override
    {
        // Ticks with another id, such as one already stopped, must not step the session.
        if (event->timerId() == timerId)
            WindowProcedure(this, KESTREL_WM_TIMER, static_cast<std::uint16_t>(timerId), 0);
    }
    void closeEvent(QCloseEvent *event) override
    {
        // The procedure destroys the window itself; Qt's own close would only hide it.
        event->ignore();
        WindowProcedure(this, KESTREL_WM_CLOSE, 0, 0);
    }
};

StatusWidget *statusWindow = nullptr;
// A hidden window waiting to be deleted. It cannot be deleted at once, because the destroy may
// have been started from one of its own event handlers.
QPointer<StatusWidget> destroyedWindow;
// The pointer becomes null by itself when the loop is deleted, so PostQuit does not reach a loop
// that is gone.
QPointer<QEventLoop> sessionLoop;
bool quitPosted = false;

// Compares addresses without reading through the handle, so a foreign or outdated pointer is
// simply ignored.
StatusWidget *FromHandle(void *window)
{
    return window && window == statusWindow ? statusWindow : nullptr;
}

void PostQuit()
{
    // The flag is set even if no loop is running, for the caller to find through SessionQuitPosted
    // before it starts one.
    quitPosted = true;
    if (sessionLoop && sessionLoop->isRunning())
        sessionLoop->exit(0);
}

void PostClose(StatusWidget *window)
{
    // The queued call runs after the current timer event has returned. Qt drops it if the widget
    // is deleted first, and the procedure ignores it if the window is already destroyed.
    QMetaObject::invokeMethod(
        window, [window] { WindowProcedure(window, KESTREL_WM_CLOSE, 0, 0); },
        Qt::QueuedConnection);
}

} // namespace

bool CreateStatusWindow(int left, int top)
{
    // Widgets need a QApplication and its thread; a plain QCoreApplication makes the cast give
    // null.
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return false;
    FreeStatusWindow();
    statusWindow = new StatusWidget;
    statusWindow->resize(StatusWindowWidth, StatusWindowHeight);
    statusWindow->move(left, top);
    // A quit request left from an earlier session must not end the new one.
    quitPosted = false;
    return true;
}

void ShowStatusWindow(ShowMode mode)
{
    if (!statusWindow)
        return;
    switch (mode) {
    case ShowMode::Normal:
        statusWindow->show();
        break;
    case ShowMode::MinimisedInactive:
        statusWindow->setAttribute(Qt::WA_ShowWithoutActivating);
        statusWindow->showMinimized();
        break;
    case ShowMode::MinimisedActive:
        statusWindow->showMinimized();
        statusWindow->activateWindow();
        break;
    }
    // Paints at once instead of waiting for the event loop.
    statusWindow->repaint();
}

bool StartStatusTimer()
{
    if (!statusWindow)
        return false;
    // startTimer returns 0 on failure, and the same 0 marks "no timer" in timerId.
    statusWindow->timerId = statusWindow->startTimer(StepPeriodMs);
    return statusWindow->timerId != 0;
}

void StopStatusTimer()
{
    // Also finds the window after its destruction but before it is freed. The zeroed id makes a
    // second call do nothing.
    StatusWidget *window = statusWindow ? statusWindow : destroyedWindow.data();
    if (window && window->timerId != 0) {
        window->killTimer(window->timerId);
        window->timerId = 0;
    }
}

void DestroyStatusWindow()
{
    StatusWidget *window = statusWindow;
    if (!window)
        return;
    StopStatusTimer();
    window->hide();
    // The message must go out while statusWindow is still set, since FromHandle would otherwise
    // reject the window and no quit would be posted.
    WindowProcedure(window, KESTREL_WM_DESTROY, 0, 0);
    statusWindow = nullptr;
    destroyedWindow = window;
}

void FreeStatusWindow()
{
    delete destroyedWindow.data();
    destroyedWindow = nullptr;
}

bool StatusWindowExists()
{
    return statusWindow != nullptr;
}

void *StatusWindowHandle()
{
    return statusWindow;
}

void RepaintStatusWindow()
{
    if (statusWindow)
        WindowProcedure(statusWindow, KESTREL_WM_PAINT, 0, 0);
}

void AttachSessionLoop(QEventLoop *loop)
{
    sessionLoop = loop;
}

bool SessionQuitPosted()
{
    return quitPosted;
}

void ShowErrorBox(const char *text, bool owned)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Error"), QString::fromLatin1(text),
                    QMessageBox::Ok, owned ? statusWindow : nullptr);
    box.exec();
}

std::int32_t WindowProcedure(void *window, std::uint16_t message, std::uint16_t, std::int32_t)
{
    StatusWidget *widget = FromHandle(window);
    if (!widget)
        return 0;
    switch (message) {
    case KESTREL_WM_TIMER:
        // Once the end is reported no further step may run, even if a tick comes before the
        // posted close request.
        if (!widget->sessionEnded && SessionStep() == 1) {
            widget->sessionEnded = true;
            PostClose(widget);
        }
        return 0;
    case KESTREL_WM_CLOSE:
        DestroyStatusWindow();
        return 0;
    case KESTREL_WM_DESTROY:
        PostQuit();
        return 0;
    case KESTREL_WM_PAINT:
        // A request from outside a paint event calls repaint(), which leads to paintEvent and back
        // here with painting set; only then is the text drawn.
        if (widget->painting)
            widget->drawStatusField();
        else
            widget->repaint();
        return 0;
    default:
        return 0;
    }
}

} // namespace tellwav
