#pragma once
// The first copy's side: a local server that answers a later copy's request by bringing the main
// window to the user (restored when minimised, else raised to the top).

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLocalServer;
class QLocalSocket;

namespace twinstance
{

class InstanceServer : public QObject
{
    Q_OBJECT
public:
    explicit InstanceServer(QObject *parent = nullptr);
    ~InstanceServer() override;

    // Listens at `socketPath`. The caller must own the instance lock: any socket file still
    // there is then a crashed copy's, and is removed first.
    bool listen(const QString &socketPath);
    QString errorString() const;

    // The window brought to the user on request. A request that comes before there is a window
    // is kept and served when the window is set.
    void setWindow(QWidget *window);

signals:
    // Emitted for every request, after the window (if any) has been brought to the user.
    void activationRequested();

private:
    void acceptConnections();
    void readRequest(QLocalSocket *socket);
    void activate();

    QLocalServer *server_;
    QPointer<QWidget> window_;
    bool pending_ = false;
};

// Restores `window` when it is minimised, else raises it to the top, and activates it.
void bringToUser(QWidget *window);

} // namespace twinstance
