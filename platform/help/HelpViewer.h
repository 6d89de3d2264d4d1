#pragma once
// Opens the program's help file the way its help calls do: at the contents, at the topic of a
// jump id, and closed again when the program ends. The window is made on first use and kept.

#include <QObject>
#include <QPointer>
#include <QString>

namespace twhelp
{

class HelpWindow;

class HelpViewer : public QObject
{
    Q_OBJECT
public:
    explicit HelpViewer(QObject *parent = nullptr);
    ~HelpViewer() override;

    // The help file: a path, or a resource path starting with ":/".
    void setHelpFile(const QString &path);
    QString helpFile() const { return path_; }

    // The help window at the top of the help file. False (and nothing shown) when the file
    // cannot be read.
    bool showContents();

    // The help window at the topic of `jumpId`. When the file has no such topic the window shows
    // the contents instead and the result is false.
    bool showTopic(const QString &jumpId);

    // Closes the help window, as the program does when it ends.
    void quit();

    QString errorString() const { return error_; }
    HelpWindow *window() const { return window_; }

private:
    bool open(const QString &jumpId);

    QString path_;
    QString error_;
    QPointer<HelpWindow> window_;
};

} // namespace twhelp
