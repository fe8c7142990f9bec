// The hub's direct connections with phones, sending and receiving files, and
// the fallbacks through the back end.

#include "net/MainController.h"

#include "net/CustomTcpSocket.h"
#include "net/http/NetworkUtility.h"
#include "net/transfer/IMClient.h"
#include "net/transfer/SendFileTask.h"
#include "util/KVLog.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>

// Moves files over TCP sockets whose stream mixes framed messages with raw file bytes, and turns
// to a URL upload or download when no direct connection serves. sendSelectedFile, connectToPeer
// and onNewConnection create tasks in m_pSendFileTask; the socket slots find a task by its socket,
// then by guid, and pass its state on in a CSendFileItem signal. m_peerFrames keeps a frame buffer
// per live socket, and removing the entry stops the reading. A non-empty exchangeId marks a
// transfer begun through the relay: its offer goes out on connect, or a failed connection starts
// an upload whose URL onUploadFinish offers.
QString CMainController::senderFolder(const QString &sender) const
{
    // Both names come from the peer: each is reduced to one plain component.
    return receiveFolder() + CSendFileTask::plainName(sender) + QStringLiteral("/");
}

// Names an upload by its content: the MD5 in hex followed by the extension, so "/in/photo.jpg"
// becomes 32 hex digits and ".jpg". The bare digest also goes to md5 when the caller passes a
// pointer.
QString CMainController::uploadNameOf(const QString &localPath, QString *md5)
{
    QFile file(localPath);
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (file.open(QIODevice::ReadOnly))
        hash.addData(&file);
    const QString digest = QString::fromLatin1(hash.result().toHex());
    if (md5)
        *md5 = digest;
    const int dot = localPath.lastIndexOf(QLatin1Char('.'));
    return digest + (dot >= 0 ? localPath.mid(dot) : localPath);
}

void CMainController::setLocalIP(const QString &address, int port)
{
    // Each one on its own: another address on the same port is still news to
    // the phones that are told where to send.
    if (!address.isEmpty())
        m_config.localIp = address;
    // An empty address or a port of 0 or less leaves the stored value as it was, so a caller can
    // update one without knowing the other.
    if (port > 0)
        m_config.filePort = port;
}

// Starts a transfer in one of two ways. Without bP2P it relays an exchange message with this
// computer's address and port, and the offer follows once a direct connection stands; with bP2P
// the offer goes straight to a peer already connected. False means the relay was not connected or
// not logged in, and then no task was made.
bool CMainController::sendSelectedFile(const QString &peer, const QString &fileName, const QString &localPath,
                                       const QString &desc, const QString &url, bool bP2P, QString &guid)
{
    CSendFileItem item;
    // Sizes travel as 32-bit numbers, so a larger file is capped instead of wrapping negative:
    // 3221225472 bytes are announced as 2147483647.
    const qint32 size = qint32(qMin<qint64>(QFileInfo(localPath).size(), std::numeric_limits<qint32>::max()));
    if (!bP2P) {
        if (!m_bIMConnected || !m_bLogined)
            return false;
        auto *task = new CTaskItem;
        task->guid = guid = CIMMessage::newGuid();
        task->peername = peer;
        task->filename = fileName;
        task->filedesc = desc;
        task->filepath = localPath;
        task->filesize = size;
        task->fileurl = url;
        task->sendtype = 0;
        task->status = -1;
        // makeExchange gets the task's exchangeId to work with; onP2PConnected, onP2PError and
        // onUploadFinish later test it to tell this kind of transfer from a plain connection.
        const QString frame = m_pIMClient->makeExchange(m_strUsername, peer, m_config.localIp,
                                                        quint16(m_config.filePort), task->exchangeId);
        qDebug().noquote() << "sendFile not p2p strContent=" << frame;
        // The task is registered before the frame is sent, so that an answer to the exchange finds
        // it.
        m_pSendFileTask->addTask(task, false, item);
        emit addSendFile(item, false);
        sendRelay(frame);
        return true;
    }
    qDebug().noquote() << "strFilePath = " << localPath << ",size=" << size;
    const QString frame = m_pIMClient->makeSend(m_strUsername, peer, fileName, size, desc, url, true, guid);
    qDebug().noquote() << "send file msg= " << frame;
    m_pSendFileTask->sendPeerOffer(guid, peer, fileName, desc, size, QString(), localPath, 1, frame, item);
    emit updateSendFile(item);
    return true;
}

// Opens an outgoing connection for the task named by seqid, or for a new task whose guid is
// returned in seqid when it came in empty. True means only that the attempt began; the outcome
// arrives in onP2PConnected or onP2PError.
bool CMainController::connectToPeer(const QString &address, quint16 port, const QString &peer, QString &seqid)
{
    auto *socket = new CCustomTcpSocket;
    connect(socket, &QTcpSocket::connected, this, &CMainController::onP2PConnected);
    connect(socket, &QTcpSocket::disconnected, this, &CMainController::onP2PDisconnected);
    connect(socket, &QAbstractSocket::errorOccurred, this, &CMainController::onP2PError);
    connect(socket, &QTcpSocket::readyRead, this, &CMainController::onP2PReadyRead);
    // Without this entry readPeer would give up on the socket's messages.
    m_peerFrames.insert(socket, CIMFrameBuffer());
    CSendFileItem item;
    if (!seqid.isEmpty()) {
        m_pSendFileTask->attachSocket(seqid, socket, item);
        emit updateSendFile(item);
    } else {
        auto *task = new CTaskItem;
        task->guid = seqid = CIMMessage::newGuid();
        task->socket = socket;
        task->peername = peer;
        m_pSendFileTask->addTask(task, false, item);
        emit addSendFile(item, false);
    }
    // Connecting comes last because the slots look the task up by its socket: the signals, the
    // frame buffer and the task must be in place before a result can arrive.
    socket->connectWithTimeout(address, port);
    return true;
}

// Ends the controller's use of a socket. It is called from the socket's own signals, so the object
// is deleted later and not while it is still emitting.
void CMainController::forgetSocket(QTcpSocket *socket)
{
    // Qt emits disconnected after the error for a closed connection; cutting the signals here
    // keeps onP2PDisconnected from handling the same socket again after onP2PError.
    socket->disconnect(this);
    m_peerFrames.remove(socket);
    // Outgoing sockets have no owner; incoming ones belong to the server.
    socket->deleteLater();
}

// A task with an exchangeId has a file waiting, so its offer is sent at once; for any other
// connection the caller is told through p2pConnected and decides what to send.
void CMainController::onP2PConnected()
{
    auto *socket = qobject_cast<QTcpSocket *>(sender());
    CSendFileItem item;
    QString guid;
    const bool found = m_pSendFileTask->setConnected(socket, true, guid, item);
    emit updateSendFile(item);
    const CTaskItem *task = found ? m_pSendFileTask->taskOfGuid(guid) : nullptr;
    if (task && !task->exchangeId.isEmpty()) {
        // The task's own guid serves as the message's sequence id, since the peer's reply is
        // matched to the task by seqid in onPeerMessage.
        QString seqid = task->guid;
        const QString frame = m_pIMClient->makeSend(m_strUsername, task->peername, task->filename, task->filesize,
                                                    task->filedesc, task->fileurl, true, seqid);
        m_pSendFileTask->sendOfferOnConnect(guid, 1, frame, item);
        emit updateSendFile(item);
    } else {
        emit p2pConnected(guid, true);
    }
}

// Handles a connection that failed to open as well as one that broke later; Qt also reports a
// close by the other side as an error.
void CMainController::onP2PError(QAbstractSocket::SocketError socketError)
{
    auto *socket = qobject_cast<QTcpSocket *>(sender());
    qDebug() << "direct connection error" << socketError;
    CSendFileItem item;
    QString guid;
    const bool found = m_pSendFileTask->setConnected(socket, false, guid, item);
    emit updateSendFile(item);
    // The task has to be looked up by guid before detachSocket takes the socket away from it.
    const CTaskItem *task = found ? m_pSendFileTask->taskOfGuid(guid) : nullptr;
    bool failedReceive = false;
    m_pSendFileTask->detachSocket(socket, item, failedReceive);
    forgetSocket(socket);
    // A file cut off while being received is recorded with result 502 and reported as an
    // unsuccessful download.
    if (failedReceive) {
        m_pIMClient->updateResult(guid, 502);
        emit updateSendFile(item);
        emit downloadFinish(guid, false, item.localPath);
    }
    // The upload stands in only for a transfer whose file has not gone out yet:
    // a close after the file was written is the end of the transfer, not a failure.
    if (task && !task->exchangeId.isEmpty()) {
        // The status is -1 when sendSelectedFile makes the task and 2 once onPeerMessage has
        // handled a reply. A break before the reply therefore starts the upload, while a refused
        // offer, also at 2, does not.
        if (task->status < 2)
            startFallbackUpload(guid, task->filepath);
    } else {
        emit p2pConnected(guid, false);
    }
}

void CMainController::onP2PDisconnected()
{
    auto *socket = qobject_cast<QTcpSocket *>(sender());
    CSendFileItem item;
    QString guid;
    m_pSendFileTask->setConnected(socket, false, guid, item);
    const CTaskItem *task = m_pSendFileTask->taskOfSocket(socket);
    // Read before releaseSocket, which may remove the task and leave the pointer dangling.
    const bool hasExchange = task && !task->exchangeId.isEmpty();
    bool removed = false;
    bool failed = false;
    const bool found = m_pSendFileTask->releaseSocket(socket, item, removed, failed);
    forgetSocket(socket);
    if (failed) {
        m_pIMClient->updateResult(guid, 502);
        emit downloadFinish(guid, false, item.localPath);
    }
    // A removed task leaves the list, a kept one is refreshed, and a socket without a task changes
    // nothing there.
    if (removed)
        emit removeSendFile(guid);
    else if (found)
        emit updateSendFile(item);
    if (!found || !hasExchange)
        emit p2pConnected(guid, false);
}

void CMainController::onP2PReadyRead()
{
    readPeer(qobject_cast<QTcpSocket *>(sender()));
}

// Reads what a socket holds, for outgoing and incoming connections alike. On each pass the file
// transfer has first claim on the bytes, and only when it declines them are they parsed as message
// frames.
void CMainController::readPeer(QTcpSocket *socket)
{
    if (!socket)
        return;
    while (socket->bytesAvailable() > 0) {
        // A file being received takes the bytes up to its size; what follows
        // is messages again.
        CSendFileItem item;
        QString guid;
        QString path;
        bool done = false;
        // True means the bytes belonged to a file. If it is not yet complete, the rest comes with
        // a later readyRead; if it is, the loop goes on with whatever follows it.
        if (m_pSendFileTask->receiveData(socket, guid, done, path, item)) {
            if (!done)
                return;
            emit updateSendFile(item);
            emit downloadFinish(guid, item.result == 200, path);
            continue;
        }
        // Looked up anew on each pass, because handling a message can change the map and
        // invalidate an earlier iterator.
        auto buffer = m_peerFrames.find(socket);
        if (buffer == m_peerFrames.end())
            return;
        // Read in pieces no larger than one frame: what a peer sends never
        // sizes a buffer here.
        const QByteArray bytes = socket->read(CIMFrameBuffer::kMaxFrameBytes);
        if (bytes.isEmpty())
            return;
        // One read can complete several frames, or none when a frame is still partial. The entry
        // is checked after each message since its handling may have dropped the socket.
        for (const QString &payload : buffer->append(bytes)) {
            onPeerMessage(payload, socket);
            if (!m_peerFrames.contains(socket))
                return;
        }
    }
}

void CMainController::onNewConnection()
{
    while (QTcpSocket *socket = m_pTcpServer->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, this, &CMainController::onServerDisconnected);
        connect(socket, &QTcpSocket::readyRead, this, &CMainController::onServerReadyRead);
        m_peerFrames.insert(socket, CIMFrameBuffer());
        // The task has no guid or peer yet, so no addSendFile is emitted; setPeerOffer fills it in
        // by its socket when the offer arrives.
        auto *task = new CTaskItem;
        task->socket = socket;
        task->sendtype = 1;
        task->socketConnected = true;
        task->status = -1;
        CSendFileItem item;
        m_pSendFileTask->addTask(task, false, item);
    }
}

void CMainController::onServerReadyRead()
{
    readPeer(qobject_cast<QTcpSocket *>(sender()));
}

// The counterpart of onP2PDisconnected for incoming sockets. No p2pConnected is emitted, as nobody
// here asked for the connection.
void CMainController::onServerDisconnected()
{
    auto *socket = qobject_cast<QTcpSocket *>(sender());
    CSendFileItem item;
    bool removed = false;
    bool failed = false;
    const bool found = m_pSendFileTask->releaseSocket(socket, item, removed, failed);
    socket->disconnect(this);
    m_peerFrames.remove(socket);
    socket->deleteLater();
    if (!found)
        return;
    if (failed) {
        m_pIMClient->updateResult(item.guid, 502);
        emit downloadFinish(item.guid, false, item.localPath);
    }
    // With the socket gone the offer can no longer be answered directly, so it stops waiting for
    // confirmation.
    m_unconfirmedOffers.remove(item.guid);
    if (removed)
        emit removeSendFile(item.guid);
    else
        emit updateSendFile(item);
}

// Handles one framed message from a direct connection: replies to offers made here, and offers
// from the peer. A reply keeps the requester in userfrom, so that field must name this account; a
// request must name it in userto.
void CMainController::onPeerMessage(const QString &payload, QTcpSocket *socket)
{
    CIMMessage m;
    if (!m.parse(payload))
        return;
    CSendFileItem item;
    if (m.isReply) {
        if (m.userfrom != m_strUsername)
            return;
        if (m.origmethod == QLatin1String("send")) {
            m_pIMClient->onSendReply(m);
            emit fileSendReponse(m.seqid, m.status);
            // Status 200 releases the file's bytes. Any reply, a refusal too, then moves the task
            // to status 2, which also rules out the fallback upload in onP2PError.
            if (m.status == 200)
                m_pSendFileTask->sendFileData(m.seqid, item);
            m_pSendFileTask->setStatus(m.seqid, 2, m.status, item);
            emit updateSendFile(item);
        } else if (m.origmethod != QLatin1String("register") && m.origmethod != QLatin1String("unregister")
                   && m.origmethod != QLatin1String("exchange")) {
            qDebug() << "Unknown message";
        }
        return;
    }
    if (m.method != QLatin1String("send"))
        return;
    // An offer for another account is refused at once.
    if (m.userto != m_strUsername) {
        qDebug().noquote() << "offer for" << m.userto << "refused; this computer is" << m_strUsername;
        socket->write(m.makeReply(500, true).toFrame().toUtf8());
        return;
    }
    // The request is handed over before the signals go out, because acceptFile builds its reply
    // from the guid alone.
    m_pIMClient->onSendRequest(m, true);
    m_pSendFileTask->setPeerOffer(socket, m.seqid, m.userfrom, m.file, m.filedesc, m.filesize, m.url, 0, item);
    // The newline keeps the two parts of the key apart: without it user "ab" with id "c" and user
    // "a" with id "bc" would give the same key. Offers from peers not in the set wait in
    // m_unconfirmedOffers until acceptFile or a disconnect removes them.
    if (!m_exchangePeers.contains(m.userfrom + QLatin1Char('\n') + m.uidfrom))
        m_unconfirmedOffers.insert(m.seqid);
    emit addSendFile(item, false);
    emit fileSendRequest(m.seqid, m.userfrom, m.file, m.filesize, m.filedesc, m.url, true);
}

// Answers an offer with 200 or 500. Through the relay only the reply is sent, and the file is
// fetched separately by downloadFile; over a direct connection the task also gets the path where
// the coming bytes are written.
bool CMainController::acceptFile(const QString &guid, const QString &sender, bool bAccepted, bool bP2P,
                                 const QString &fileName)
{
    const QString folder = senderFolder(sender);
    QDir().mkpath(folder);
    const int code = bAccepted ? 200 : 500;
    CSendFileItem item;
    if (!bP2P) {
        if (!m_bIMConnected || !m_bLogined)
            return false;
        const QString frame = m_pIMClient->makeSendReply(guid, code);
        m_pSendFileTask->setStatus(guid, 3, code, item);
        emit updateSendFile(item);
        if (frame.isEmpty())
            return false;
        sendRelay(frame);
        return true;
    }
    m_unconfirmedOffers.remove(guid);
    const QString frame = m_pIMClient->makeSendReply(guid, code);
    const bool found = m_pSendFileTask->acceptPeerFile(guid, CSendFileTask::freeReceivePath(folder, fileName), code,
                                                       frame, item);
    emit updateSendFile(item);
    // The file's bytes may have come with the offer.
    const CTaskItem *task = m_pSendFileTask->taskOfGuid(guid);
    // Qt emits readyRead for new data only, so bytes already buffered would lie unread if the peer
    // sent nothing more. The signal is queued so that the reading starts after this call has
    // returned.
    if (task && task->socket && task->transfering && task->socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(task->socket, "readyRead", Qt::QueuedConnection);
    return found;
}

bool CMainController::downloadFile(const QString &guid, const QString &sender, const QString &url,
                                   const QString &fileName)
{
    const QString folder = senderFolder(sender);
    QDir().mkpath(folder);
    // The guid is the tag that comes back as strTag in onDownloadFinish. The path depends only on
    // sender and file name, so a retry aims at the same file.
    m_pNetworkUtility->downloadFile(guid, url, folder + CSendFileTask::plainName(fileName));
    CSendFileItem item;
    m_pSendFileTask->setTransfering(guid, true, item);
    emit updateSendFile(item);
    return true;
}

void CMainController::onDownloadFinish(QString strTag, bool bSuccess, QString, QString strDownloadPath)
{
    qDebug().noquote() << "onDownloadFinish strTag=" << strTag << " ,bSuccess=" << bSuccess;
    const CTaskItem *task = m_pSendFileTask->taskOfGuid(strTag);
    // Ends on success, for an unknown task or when the retries are used up. With a limit of 2,
    // failures at counts 0 and 1 are tried again and the one at count 2 is reported with 502.
    if (bSuccess || !task || task->retryCount >= m_config.retryCount) {
        CSendFileItem item;
        m_pSendFileTask->setTransfering(strTag, false, item);
        if (!bSuccess) {
            m_pIMClient->updateResult(strTag, 502);
            m_pSendFileTask->setResult(strTag, 502, item);
        }
        emit updateSendFile(item);
        emit downloadFinish(strTag, bSuccess, strDownloadPath);
        return;
    }
    qDebug() << "onDownloadFinish retry to downloadFile ";
    m_pSendFileTask->addRetry(strTag);
    downloadFile(task->guid, task->peername, task->fileurl, task->filename);
}

// With an upload address configured the hub uploads the file itself; otherwise, or without a local
// path, the application is asked to through uploadRequest.
void CMainController::startFallbackUpload(const QString &guid, const QString &localPath)
{
    if (!m_config.uploadUrl.isEmpty() && !localPath.isEmpty())
        uploadFile(guid, localPath);
    else
        requestUpload(guid, localPath);
}

bool CMainController::uploadFile(const QString &guid, const QString &localPath)
{
    QString md5;
    const QString name = uploadNameOf(localPath, &md5);
    m_pNetworkUtility->doUpload(guid, name, localPath, md5);
    return true;
}

void CMainController::requestUpload(const QString &guid, const QString &localPath)
{
    QString md5;
    const QString name = uploadNameOf(localPath, &md5);
    emit uploadRequest(guid, name, localPath, md5);
}

// Turns a finished upload into an offer by URL sent through the relay, or retries it, or records
// the failure as 501.
void CMainController::onUploadFinish(QString strTag, bool bSuccess, QString, QString, QString strUrl)
{
    const CTaskItem *task = m_pSendFileTask->taskOfGuid(strTag);
    if (!task || task->exchangeId.isEmpty()) {
        // Not a transfer: an upload of the application's own.
        emit uploadFinish(strTag, bSuccess, strUrl);
        return;
    }
    CSendFileItem item;
    if (bSuccess && !strUrl.isEmpty()) {
        // If the relay is not ready, the URL is still stored in the task, with -1 in place of 1 to
        // show that the offer has not gone out.
        if (m_bIMConnected && m_bLogined) {
            QString seqid = strTag;
            const QString frame = m_pIMClient->makeSend(m_strUsername, task->peername, task->filename,
                                                        task->filesize, task->filedesc, strUrl, false, seqid);
            qDebug().noquote() << "onUploadFinish send strContent=" << frame;
            sendRelay(frame);
            m_pSendFileTask->setRelayOffer(strTag, strUrl, 1, item);
        } else {
            qDebug() << "onUploadFinish wait for registering to send";
            m_pSendFileTask->setRelayOffer(strTag, strUrl, -1, item);
        }
        emit updateSendFile(item);
        if (!m_config.uploadUrl.isEmpty()) {
            qDebug() << "notify upper uploadFinish";
            emit uploadFinish(strTag, true, strUrl);
        }
        return;
    }
    // Only uploads the hub makes itself are repeated. A success that brought no URL is retried
    // too, since there is nothing to offer the peer.
    if (!m_config.uploadUrl.isEmpty() && task->retryCount < m_config.retryCount) {
        qDebug() << "onUploadFinish retry to uploadFile";
        m_pSendFileTask->addRetry(strTag);
        uploadFile(strTag, task->filepath);
        return;
    }
    m_pSendFileTask->setTransfering(strTag, false, item);
    if (!bSuccess) {
        m_pIMClient->updateResult(strTag, 501);
        m_pSendFileTask->setResult(strTag, 501, item);
    }
    emit updateSendFile(item);
    emit uploadFinish(strTag, bSuccess, strUrl);
}
