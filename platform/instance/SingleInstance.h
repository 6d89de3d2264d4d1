#pragma once
// Whether an earlier copy of the program runs for this user, and the hand-over to it.
//
// The first copy is the one holding an exclusive lock on the instance lock file; the kernel drops
// the lock when that copy ends, however it ends, so a crashed copy never blocks a new first copy
// (its leftover socket file is removed by the next first copy). Constructing a SingleInstance
// tries to become the first copy; if it does, it serves later copies' requests from then on.
//
//     twinstance::SingleInstance instance;
//     if (instance.isPreviousInstanceRunning() && !IsDebugMode()) {
//         instance.activatePreviousInstance();
//         return 0;
//     }
//     ... create the main window ...
//     instance.setMainWindow(&mainForm);

#include <QObject>
#include <QPointer>
#include <QString>

class QTimer;
class QWidget;

namespace twinstance
{

class InstanceServer;

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &programName = QStringLiteral("tellwave"),
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when another copy was first; this copy then serves nothing.
    bool isPreviousInstanceRunning() const { return !first_; }

    // Asks the first copy to bring its main window to the user; whether it answered in time.
    // A first copy whose window cannot be reached is no error to the caller, which ends anyway.
    bool activatePreviousInstance(int timeoutMs = 3000) const;

    // The window that later copies bring to the user. A later copy that runs all the same (the
    // debug marker allows it) becomes the first copy as soon as the first one ends, so that a
    // copy started after that finds it instead of running beside it.
    void setMainWindow(QWidget *window);

signals:
    // First copy: a later copy asked for the main window.
    void activationRequested();

private:
    bool tryToBeFirst();
    void takeOverWhenFree();

    QString socketPath_;
    QPointer<QWidget> window_;
    QTimer *takeOver_ = nullptr;
    int lockFd_ = -1;
    bool first_ = false;
    InstanceServer *server_ = nullptr;
};

} // namespace twinstance
