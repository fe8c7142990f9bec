// The hub's relay web socket: registering the user, keeping the registration,
// reconnecting, and the messages that arrive over the relay.

#include "net/MainController.h"

#include "net/transfer/IMClient.h"
#include "net/transfer/SendFileTask.h"
#include "util/KVLog.h"

#include <QDebug>
#include <QDir>
#include <QTcpServer>
#include <QUrl>
#include <QWebSocket>

namespace {

// A relay message is a few hundred bytes; nothing near this is ever needed.
const qint64 kMaxRelayMessage = 1024 * 1024;

} // namespace

// Runs once, from the constructor. The socket's signals are connected before openRelay so that the
// first connection or error is not missed.
void CMainController::createTransfer()
{
    m_pIMClient = new CIMClient;
    m_pWebSocket = new QWebSocket(QString(), QWebSocketProtocol::Version13);
    // Both limits are needed because a message may be split into several frames: one bounds a
    // single frame, the other the assembled message.
    m_pWebSocket->setMaxAllowedIncomingMessageSize(quint64(kMaxRelayMessage));
    m_pWebSocket->setMaxAllowedIncomingFrameSize(quint64(kMaxRelayMessage));
    connect(m_pWebSocket, &QWebSocket::connected, this, &CMainController::onIMConnected);
    connect(m_pWebSocket, &QWebSocket::disconnected, this, &CMainController::onIMDisconnected);
    connect(m_pWebSocket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            &CMainController::onIMError);
    connect(m_pWebSocket, &QWebSocket::textMessageReceived, this, &CMainController::onIMTextMessageReceived);
    openRelay();

    m_pTcpServer = new QTcpServer(this);
    // Tries up to 20 ports in a row: if 9000 is taken, 9001 is next. The port is counted up in the
    // configuration itself because that is the value phones are told. If no port can be opened the
    // hub still runs, but takes no direct connections.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (m_pTcpServer->listen(QHostAddress::AnyIPv4, quint16(m_config.filePort)))
            break;
        qDebug().noquote() << m_pTcpServer->errorString();
        ++m_config.filePort;
    }
    // Port 0 asks for any free port: phones are told the one it got.
    if (m_pTcpServer->isListening())
        m_config.filePort = m_pTcpServer->serverPort();
    connect(m_pTcpServer, &QTcpServer::newConnection, this, &CMainController::onNewConnection);

    // Only sets the interval. The timer first starts on a register answer, a lost connection or a
    // socket error.
    m_registerTimer.setInterval(m_registeredInterval);
    connect(&m_registerTimer, &QTimer::timeout, this, &CMainController::onRegisterTimeout);
}

void CMainController::setRegisterIntervals(int registeredMs, int reconnectMs)
{
    m_registeredInterval = registeredMs;
    m_reconnectInterval = reconnectMs;
    // start() restarts a running timer with the interval that fits the present state; a stopped
    // timer stays stopped and picks up the new values later.
    if (m_registerTimer.isActive())
        m_registerTimer.start(m_bIMConnected ? m_registeredInterval : m_reconnectInterval);
}

void CMainController::openRelay()
{
    if (m_config.serverIp.isEmpty())
        return;
    // Text left from the previous connection must not be joined to the first message of the new
    // one.
    m_relayFrames.clear();
    m_pWebSocket->open(QUrl(QStringLiteral("wss://") + m_config.serverIp));
}

void CMainController::sendRelay(const QString &frame)
{
    // Lost while the socket is closed; nothing is queued.
    m_pWebSocket->sendTextMessage(frame);
}

// True means only that the request was handed to the socket; the relay's verdict comes later
// through userRegister. Leaving clears the tasks, known phones and history even without a
// connection.
bool CMainController::registerUser(bool bRegister)
{
    if (!bRegister) {
        m_bLogined = false;
        m_pSendFileTask->clearTasks();
        m_unconfirmedOffers.clear();
        m_exchangePeers.clear();
        emit clearSendFiles();
        if (m_bDBOpened) {
            m_pIMClient->closeHistory();
            // Lets switchToUserFolders open the history of the next user.
            m_bDBOpened = false;
        }
    }
    // Kept apart from the cleanup above because it replaces the user name, which the unregister
    // message below still needs.
    const auto leave = [this] {
        m_strToken.clear();
        m_strUsername = QStringLiteral("anonymous");
        m_strFilePath.clear();
        if (!m_config.receiveFolder.isEmpty()) {
            m_strUserPath = m_config.receiveFolder + m_strUsername + QStringLiteral("/");
            QDir().mkpath(m_strUserPath);
        }
    };
    if (m_bIMConnected) {
        sendRelay(m_pIMClient->makeRegister(m_strUsername, bRegister));
        if (!bRegister)
            leave();
        return true;
    }
    // Without a connection the caller is told 404 at once; nothing is stored for later. A
    // logged-on user is registered by onIMConnected when the relay is back.
    emit userRegister(false, 404);
    if (!bRegister)
        leave();
    return false;
}

void CMainController::reconnectServer(const QString &serverIp, int serverPort)
{
    if (serverIp == m_config.serverIp || serverPort == m_config.serverPort)
        return;
    m_config.serverIp = serverIp;
    m_config.serverPort = serverPort;
    // Cleared at once, without waiting for the disconnected signal, so registerUser refuses until
    // the new connection is up.
    m_bIMConnected = false;
    m_pWebSocket->close(QWebSocketProtocol::CloseCodeNormal, QString());
    openRelay();
}

// Registers again after a reconnect without the application's help. While nobody is logged on, the
// connection stays open unregistered.
void CMainController::onIMConnected()
{
    m_bIMConnected = true;
    if (m_bLogined)
        registerUser(true);
}

void CMainController::onIMDisconnected()
{
    m_bIMConnected = false;
    m_registerTimer.start(m_reconnectInterval);
    emit userRegister(false, 0);
}

// A failed connection attempt is treated like a lost connection, so the retry timer runs in both
// cases.
void CMainController::onIMError(QAbstractSocket::SocketError socketError)
{
    qDebug() << "relay socket error" << socketError << m_pWebSocket->errorString();
    onIMDisconnected();
}

// One timer does two jobs: it retries while the socket is down and renews the registration while
// it is up. A socket that is still connecting or closing is left alone until the next tick.
void CMainController::onRegisterTimeout()
{
    if (m_pWebSocket->state() != QAbstractSocket::ConnectedState) {
        if (m_pWebSocket->state() == QAbstractSocket::UnconnectedState)
            openRelay();
    } else if (m_bLogined) {
        registerUser(true);
    }
}

void CMainController::onIMTextMessageReceived(QString message)
{
    for (const QString &payload : m_relayFrames.append(message))
        onRelayMessage(payload);
}

// Replies to our own requests come first and end in a return; below them are requests from others.
// A payload that does not parse is dropped.
void CMainController::onRelayMessage(const QString &payload)
{
    CIMMessage m;
    if (!m.parse(payload))
        return;
    CSendFileItem item;
    if (m.isReply) {
        // Drops an answer meant for another account name, such as one still on its way when the
        // user changed.
        if (m.userfrom != m_strUsername)
            return;
        if (m.origmethod == QLatin1String("register")) {
            // Counts the next renewal from this answer, by default 60 seconds on. A refused
            // registration is repeated at the same pace.
            m_registerTimer.start(m_registeredInterval);
            emit userRegister(m.status == 200, m.status);
            if (m.status != 200)
                return;
            // Offers made while they could not be sent go out now. This runs after each accepted
            // registration, renewals included, and relies on every listed guid still having a
            // task.
            for (const QString &guid : m_pSendFileTask->getWaitingRelaySends()) {
                CTaskItem *task = m_pSendFileTask->taskOfGuid(guid);
                QString seqid = guid;
                const QString frame = m_pIMClient->makeSend(m_strUsername, task->peername, task->filename,
                                                            task->filesize, task->filedesc, task->fileurl, false,
                                                            seqid);
                qDebug().noquote() << "Recv register response 200 send strContent=" << frame;
                sendRelay(frame);
                m_pSendFileTask->setRelayOffer(guid, task->fileurl, 1, item);
                emit updateSendFile(item);
            }
        } else if (m.origmethod == QLatin1String("unregister")) {
            m_registerTimer.stop();
            emit userUnregister(m.status == 200, m.status);
        } else if (m.origmethod == QLatin1String("send")) {
            m_pIMClient->onSendReply(m);
            const CTaskItem *task = m_pSendFileTask->taskOfGuid(m.seqid);
            // Read before setStatus overwrites it. A repeated answer finds status 2 and refreshes
            // the entry, but fileSendReponse is not emitted again.
            const bool first = task && task->status != 2;
            m_pSendFileTask->setStatus(m.seqid, 2, m.status, item);
            emit updateSendFile(item);
            if (first)
                emit fileSendReponse(m.seqid, m.status);
        } else if (m.origmethod == QLatin1String("exchange")) {
            if (m.status == 200) {
                qDebug().noquote() << "Response ipaddr=" << m.ipaddr << " ,ipport=" << m.ipport
                                   << " ,strGUID=" << m.seqid;
                // A copy, because connectToPeer takes the id by reference and may change it.
                QString seqid = m.seqid;
                // Only for a transfer of ours: an answer nobody asked for opens nothing.
                if (m_pSendFileTask->taskOfExchange(seqid))
                    connectToPeer(m.ipaddr, m.ipport, m.userto, seqid);
                return;
            }
            const CTaskItem *task = m_pSendFileTask->taskOfExchange(m.seqid);
            if (!task)
                return;
            // An exchange has an id of its own, while results and uploads are recorded under the
            // transfer's guid.
            const QString guid = task->guid;
            // 404 ends the transfer in both the history and the list. 405 switches to an upload
            // instead, provided the task names a file.
            if (m.status == 404) {
                m_pIMClient->updateResult(guid, 404);
                m_pSendFileTask->setResult(guid, 404, item);
                emit updateSendFile(item);
            } else if (m.status == 405 && !task->filename.isEmpty()) {
                startFallbackUpload(guid, task->filepath);
            }
        } else {
            qDebug() << "Unknown message";
        }
        return;
    }
    if (m.method == QLatin1String("send")) {
        m_pIMClient->onSendRequest(m, false);
        // Not deleted here: the task is handed to addTask, which also fills item for the signal.
        auto *task = new CTaskItem;
        task->guid = m.seqid;
        task->asreceiver = true;
        task->peername = m.userfrom;
        task->filename = m.file;
        task->filedesc = m.filedesc;
        task->filesize = m.filesize;
        task->fileurl = m.url;
        task->status = 0;
        task->sendtype = 0;
        task->offerActive = true;
        m_pSendFileTask->addTask(task, false, item);
        // The list entry is announced before the question to the user, so the guid is already
        // known when fileSendRequest arrives.
        emit addSendFile(item, false);
        emit fileSendRequest(m.seqid, m.userfrom, m.file, m.filesize, m.filedesc, m.url, false);
    } else if (m.method == QLatin1String("exchange")) {
        // The address of this computer goes only to the logged-on user's phones.
        if (!m_bLogined || m.userto != m_strUsername) {
            qDebug().noquote() << "exchange not answered for" << m.userfrom << "to" << m.userto;
            return;
        }
        // The newline keeps the two parts apart: "ab" with "c" and "a" with "bc" would otherwise
        // give the same key. The phone is noted before the reply goes out, so its direct offer
        // cannot arrive first.
        m_exchangePeers.insert(m.userfrom + QLatin1Char('\n') + m.uidfrom);
        sendRelay(m_pIMClient->makeExchangeReply(m, m_config.localIp, quint16(m_config.filePort)));
    }
}
