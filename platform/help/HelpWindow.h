#pragma once
// The help window: the help file in a text browser, whose links move between its topics.

#include <QUrl>
#include <QWidget>

class QTextBrowser;

namespace twhelp
{

class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // Shows the file at `url` (a file or qrc URL) scrolled to `anchor`, or at its top.
    void showAt(const QUrl &url, const QString &anchor);

    QTextBrowser *browser() const { return browser_; }

private:
    QTextBrowser *browser_;
};

} // namespace twhelp
