/*
 * Gathers file paths from later processes and emits them through filesReceived. A "user info"
 * message leads to the shared block, while a "copy data" message brings its path along; both
 * routes pass through filePathsOnly(). Bytes collect per socket in pending until takeMessage()
 * finds whole messages, which are then queued for handleMessage(). The entry in pending also marks
 * a socket as still served: once it is removed, readFrom() ignores that socket.
 */
#include "app/KVSingleInstanceReceiver.h"

#include "app/KVSingleInstanceBlock.h"
#include "app/KVSingleInstanceProtocol.h"
#include "util/KVLog.h"

#include <QDateTime>
#include <QDebug>
#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSharedMemory>

#include <algorithm>

namespace {

// Handed-over entries must name files by absolute path; ":/…" would name the
// program's own resources.
bool isFilePath(const QString &path)
{
    return path.startsWith(QLatin1Char('/'));
}

QStringList filePathsOnly(const QStringList &entries)
{
    QStringList paths;
    for (const QString &entry : entries) {
        if (isFilePath(entry))
            paths.append(entry);
        else
            qDebug() << "hand-off entry ignored, not an absolute path:" << entry;
    }
    return paths;
}

} // namespace

struct CKVSingleInstanceReceiver::Private
{
    QLocalServer server;
    // Bytes received but not yet parsed, per connection; one read can end in the middle of a
    // message or hold several.
    QHash<QLocalSocket *, QByteArray> pending;
};

CKVSingleInstanceReceiver::CKVSingleInstanceReceiver(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    connect(&d->server, &QLocalServer::newConnection, this, &CKVSingleInstanceReceiver::acceptConnections);
}

CKVSingleInstanceReceiver::~CKVSingleInstanceReceiver()
{
    // Sockets still open are children of the server; their signals must not
    // reach this half-destroyed receiver.
    for (QLocalSocket *socket : d->pending.keys())
        socket->disconnect(this);
}

bool CKVSingleInstanceReceiver::start()
{
    if (!d->server.isListening()) {
        const QString name = CKVSingleInstanceProtocol::serverName();
        // Must come before listen(), which applies the option while creating the socket; it limits
        // access to the same user.
        d->server.setSocketOptions(QLocalServer::UserAccessOption);
        if (!d->server.listen(name) && d->server.serverError() == QAbstractSocket::AddressInUseError) {
            QLocalServer::removeServer(name);
            d->server.listen(name);
        }
        if (!d->server.isListening())
            writeLog(QStringLiteral("single-instance socket not opened: ") + d->server.errorString());
    }
    // Done after listen(), and even when that failed: files already in the block are taken here,
    // and a process that fills it later can announce them over the socket.
    readSharedMemoryFiles();
    return d->server.isListening();
}

bool CKVSingleInstanceReceiver::isListening() const
{
    return d->server.isListening();
}

QStringList CKVSingleInstanceReceiver::readSharedMemoryFiles()
{
    QSharedMemory block(CKVSingleInstanceProtocol::memoryKey());
    if (!block.attach(QSharedMemory::ReadWrite)) {
        qDebug() << "hand-off block not attached:" << block.errorString();
        return QStringList();
    }

    QStringList entries;
    if (block.lock()) {
        char *data = static_cast<char *>(block.data());
        // The smaller of the two sizes bounds both the reading and the clearing, so neither leaves
        // the segment or the layout.
        const int size = std::min(block.size(), CKVSingleInstanceBlock::kSize);
        entries = CKVSingleInstanceBlock::readPaths(data, size);
        // Marking under the same lock as reading keeps another process that takes this lock from
        // adding paths in between, which would be wiped unread.
        CKVSingleInstanceBlock::markConsumed(data, size, QDateTime::currentSecsSinceEpoch());
        block.unlock();
    }
    block.detach();

    const QStringList paths = filePathsOnly(entries);
    // The block is already unlocked and detached here, as the slots may run nested event loops in
    // which another announcement calls this method again.
    if (!paths.isEmpty())
        emit filesReceived(paths);
    return paths;
}

void CKVSingleInstanceReceiver::acceptConnections()
{
    // One newConnection signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket *socket = d->server.nextPendingConnection()) {
        d->pending.insert(socket, QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket]() { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket]() {
            // A sender writes and hangs up at once; take what is still buffered.
            readFrom(socket);
            d->pending.remove(socket);
            socket->deleteLater();
        });
        // Data may have arrived before readyRead was connected, and no further signal need come
        // for it. The entry in pending has to exist by now.
        readFrom(socket);
    }
}

void CKVSingleInstanceReceiver::readFrom(QLocalSocket *socket)
{
    auto entry = d->pending.find(socket);
    if (entry == d->pending.end())
        return;
    entry.value() += socket->readAll();

    CKVSingleInstanceProtocol::Message message;
    for (;;) {
        const auto result = CKVSingleInstanceProtocol::takeMessage(entry.value(), &message);
        if (result == CKVSingleInstanceProtocol::Incomplete)
            return;
        if (result == CKVSingleInstanceProtocol::Invalid) {
            writeLog(QStringLiteral("single-instance message not understood, sender dropped"));
            d->pending.remove(socket);
            // Disconnecting first keeps abort() from running the disconnected handler set up in
            // acceptConnections(). The entry iterator is no longer valid after the removal, hence
            // the return.
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
            return;
        }

        // Handled from the event loop, not from inside the socket's signal:
        // the slots of filesReceived open files and run nested event loops, in
        // which a sender that hung up has its socket deleted, and Qt goes on
        // using the socket once the signal returns.
        QMetaObject::invokeMethod(
            this, [this, message] { handleMessage(message); }, Qt::QueuedConnection);
    }
}

void CKVSingleInstanceReceiver::handleMessage(const CKVSingleInstanceProtocol::Message &message)
{
    // Either announce number is accepted as wParam, and lParam is not looked at. Messages that
    // match neither branch are dropped silently, with the connection kept.
    if (message.kind == CKVSingleInstanceProtocol::UserInfo
        && (message.wParam == CKVSingleInstanceProtocol::kAnnounceWParam
            || message.wParam == CKVSingleInstanceProtocol::kAnnounceLParam)) {
        readSharedMemoryFiles();
    } else if (message.kind == CKVSingleInstanceProtocol::CopyData
               && message.wParam == CKVSingleInstanceProtocol::kAnnounceWParam) {
        const QString path = QString::fromUtf8(message.data);
        writeLog(QStringLiteral("WM_COPYDATA Path: ") + path);
        const QStringList paths = filePathsOnly({path});
        if (!paths.isEmpty())
            emit filesReceived(paths);
    }
}
