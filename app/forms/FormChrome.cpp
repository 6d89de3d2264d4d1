#include "app/forms/FormChrome.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>

void ApplyFormChrome(QWidget &window, const FormChromeSettings &settings)
{
    const Qt::WindowFlags border =
        settings.dialogBorder ? Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                              : Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                    Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    window.setWindowFlags(border);

    QSize size = settings.clientSize;
    if (const auto *main = qobject_cast<QMainWindow *>(&window);
        main != nullptr && main->menuWidget() != nullptr)
        size.rheight() += main->menuWidget()->sizeHint().height();
    window.setFixedSize(size);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());

    if (settings.colour.isValid()) {
        // The window and a main window's client area; controls keep their own colours.
        const QString name = window.objectName();
        window.setStyleSheet(window.styleSheet() +
                             QStringLiteral("\n#%1, #%1 > #centralWidget { background-color: %2; }")
                                 .arg(name, settings.colour.name()));
    }
}

void ShowFormWindow(QWidget &window)
{
    if (window.isMinimized())
        window.showNormal();
    else
        window.show();
    window.raise();
    window.activateWindow();
}
