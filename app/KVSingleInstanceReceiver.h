#pragma once

#include "app/KVSingleInstanceProtocol.h"

#include <QObject>
#include <QStringList>

#include <memory>

class QLocalSocket;

// The running instance's side of the hand-off. It listens on the session's
// local socket; when a second process announces a filled hand-off block it
// reads the block, marks it consumed and passes the paths on. A single path can
// also arrive directly as a "copy data" message. Only absolute file paths are
// passed on: whatever else arrives from outside (relative names, resource
// paths, action names) is dropped, so nothing but opening files can be asked
// of the program this way.
class CKVSingleInstanceReceiver : public QObject
{
    Q_OBJECT

public:
    explicit CKVSingleInstanceReceiver(QObject *parent = nullptr);
    ~CKVSingleInstanceReceiver() override;

    // Starts listening and then takes the files that a second process handed
    // over before the socket was up. Only for the first instance (it holds the
    // block), so a socket file found in the way is one left by a crash and is
    // replaced. Connect filesReceived first.
    bool start();
    bool isListening() const;

    // Reads the hand-off block, marks it consumed (marker and time stamp) and
    // answers the absolute paths found; emits filesReceived when there are any.
    // Nothing is read when the block cannot be attached.
    QStringList readSharedMemoryFiles();

signals:
    // Absolute paths in the order given; the window opens them and comes forward.
    void filesReceived(const QStringList &paths);

private:
    void acceptConnections();
    void readFrom(QLocalSocket *socket);
    void handleMessage(const CKVSingleInstanceProtocol::Message &message);

    struct Private;
    std::unique_ptr<Private> d;
};
