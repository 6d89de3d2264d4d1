/*
 * Loads the help file into a single window that later calls reuse, then moves it to a topic if one
 * was asked for. Both show calls end in open(), which keeps the reason for a failure in error_.
 */
#include "platform/help/HelpViewer.h"

#include "platform/help/HelpAnchors.h"
#include "platform/help/HelpWindow.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>

namespace twhelp
{
namespace
{

QUrl urlOf(const QString &path)
{
    // A resource path needs the qrc scheme: ":/help/a.html" becomes "qrc:/help/a.html".
    if (path.startsWith(QStringLiteral(":/")))
        return QUrl(QStringLiteral("qrc") + path);
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

} // namespace

HelpViewer::HelpViewer(QObject *parent) : QObject(parent)
{
    if (const QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &HelpViewer::quit);
}

HelpViewer::~HelpViewer()
{
    // The window is created without a parent, so it is deleted here; the QPointer is null if it
    // has already gone.
    delete window_;
}

void HelpViewer::setHelpFile(const QString &path)
{
    path_ = path;
}

bool HelpViewer::showContents()
{
    return open(QString());
}

bool HelpViewer::showTopic(const QString &jumpId)
{
    return open(jumpId);
}

void HelpViewer::quit()
{
    if (window_)
        window_->close();
}

bool HelpViewer::open(const QString &jumpId)
{
    if (QFile file(path_); path_.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("Cannot find the help file %1").arg(path_);
        return false;
    }
    if (!window_)
        window_ = new HelpWindow;
    const QUrl url = urlOf(path_);
    // The file must be loaded before its anchors can be searched, and this leaves the contents
    // showing when the topic is not found.
    window_->showAt(url, QString());
    error_.clear();
    if (jumpId.isEmpty())
        return true;
    const QString anchor = findTopicAnchor(*window_->browser()->document(), jumpId);
    if (anchor.isEmpty()) {
        error_ = QStringLiteral("The help file has no topic %1").arg(jumpId);
        return false;
    }
    window_->showAt(url, anchor);
    return true;
}

} // namespace twhelp
