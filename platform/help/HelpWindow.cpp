#include "platform/help/HelpWindow.h"

#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace twhelp
{

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window), browser_(new QTextBrowser)
{
    // Help is no reason for the program to go on once its main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(560, 480);
    connect(browser_, &QTextBrowser::sourceChanged, this,
            [this] { setWindowTitle(browser_->documentTitle()); });
}

void HelpWindow::showAt(const QUrl &url, const QString &anchor)
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    if (browser_->source().adjusted(QUrl::RemoveFragment) != url)
        browser_->setSource(url);
    // Scroll after the document is laid out at the window's size, or the anchor lands short.
    if (anchor.isEmpty())
        browser_->verticalScrollBar()->setValue(0);
    else
        browser_->scrollToAnchor(anchor);
}

} // namespace twhelp
