/*
 * Plays both ends of a relay protocol whose messages are JSON objects between fixed text markers.
 * The relay notes which user each socket registered and forwards other frames by that name; the
 * phone registers once connected, then answers requests and sends offers of its own. Both collect
 * incoming text in buffers and take out whole frames, so a frame may arrive in pieces. Everything
 * runs on Qt signals: a call that sends returns before its answer arrives, and the results show up
 * later in the public fields.
 */
#include "FakeRelay.h"

#include "FakeBackend.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpSocket>
#include <QUuid>
#include <QWebSocket>
#include <QWebSocketServer>

#include <memory>

namespace vmctest {

namespace {

const QByteArray kStart("&$#@js~^@[{:");
const QByteArray kEnd(":}]&$~js@#@");

QString guid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Builds a reply that carries "origmethod" and no "method"; the receivers tell replies from
// requests by that. The user names are copied unswapped, so userfrom still names the asker, and
// seqid lets the asker match the reply to its request. A key the request lacks is left out,
// because inserting an undefined value removes it.
QJsonObject replyTo(const QJsonObject &request, int status)
{
    QJsonObject r;
    r.insert(QStringLiteral("status"), status);
    r.insert(QStringLiteral("origmethod"), request.value(QStringLiteral("method")));
    for (const char *key : {"seqid", "userfrom", "userto", "platformfrom", "uidfrom"})
        r.insert(QLatin1String(key), request.value(QLatin1String(key)));
    r.insert(QStringLiteral("platformto"), 2);
    return r;
}

} // namespace

QString relayFrame(const QJsonObject &data)
{
    const QJsonObject top{{QStringLiteral("code"), 0}, {QStringLiteral("data"), data},
                          {QStringLiteral("timestamp"), double(QDateTime::currentSecsSinceEpoch())}};
    return QString::fromUtf8(kStart + QJsonDocument(top).toJson(QJsonDocument::Compact) + kEnd);
}

// Takes whole frames from the front and leaves an unfinished one for the next call: frame A
// followed by half of B returns A's data and keeps the half. A frame whose JSON does not parse
// still yields an entry, an empty object.
QList<QJsonObject> takeRelayFrames(QByteArray &bytes)
{
    QList<QJsonObject> frames;
    for (;;) {
        const int s = bytes.indexOf(kStart);
        if (s < 0)
            break;
        const int e = bytes.indexOf(kEnd, s + kStart.size());
        if (e < 0)
            break;
        const QByteArray json = bytes.mid(s + kStart.size(), e - s - kStart.size());
        // Also drops whatever stood before the start marker, so stray bytes vanish with the next
        // whole frame.
        bytes.remove(0, e + kEnd.size());
        frames.append(QJsonDocument::fromJson(json).object().value(QStringLiteral("data")).toObject());
    }
    return frames;
}

FakeRelay::FakeRelay()
    : m_server(new QWebSocketServer(QStringLiteral("fake relay"), QWebSocketServer::SecureMode, this))
{
    FakeBackend::trustTestAuthority();
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    // value(0) gives a null certificate when the file is missing, where indexing the empty list
    // would be invalid.
    conf.setLocalCertificate(QSslCertificate::fromPath(FakeBackend::authorityFolder() + QStringLiteral("/server.crt")).value(0));
    QFile keyFile(FakeBackend::authorityFolder() + QStringLiteral("/server.key"));
    keyFile.open(QIODevice::ReadOnly);
    conf.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem));
    conf.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server->setSslConfiguration(conf);
    // Port 0 lets the system pick a free port, so port() and address() mean something only after
    // this call. A failure shows in isListening().
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QWebSocketServer::newConnection, this, [this] {
        while (QWebSocket *s = m_server->nextPendingConnection()) {
            // An empty name marks a connection that has not registered yet.
            m_clients.insert(s, QString());
            connect(s, &QWebSocket::textMessageReceived, this, [this, s](const QString &t) { onMessage(s, t); });
            connect(s, &QWebSocket::disconnected, this, [this, s] {
                m_clients.remove(s);
                m_buffers.remove(s);
                s->deleteLater();
            });
        }
    });
}

FakeRelay::~FakeRelay()
{
    // Lets the sockets go while the maps still exist; the server is a child that QObject deletes
    // later.
    dropClients();
}

bool FakeRelay::isListening() const
{
    return m_server->isListening();
}

quint16 FakeRelay::port() const
{
    return m_server->serverPort();
}

QString FakeRelay::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

// Empties the maps first, so connectionCount() is 0 at once. The handlers are cut before abort(),
// which can emit disconnected immediately and would run the cleanup a second time.
void FakeRelay::dropClients()
{
    const QList<QWebSocket *> sockets = m_clients.keys();
    m_clients.clear();
    m_buffers.clear();
    for (QWebSocket *s : sockets) {
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
}

void FakeRelay::broadcast(const QJsonObject &data)
{
    for (auto it = m_clients.cbegin(); it != m_clients.cend(); ++it)
        it.key()->sendTextMessage(relayFrame(data));
}

// Counts requests by name. Replies have no "method" and read as an empty string, so they count
// only for an empty name.
int FakeRelay::countOf(const QString &method) const
{
    int n = 0;
    for (const QJsonObject &d : received)
        n += d.value(QStringLiteral("method")).toString() == method ? 1 : 0;
    return n;
}

void FakeRelay::onMessage(QWebSocket *from, const QString &text)
{
    // One buffer per socket keeps the pieces of different clients' frames apart.
    QByteArray &buffer = m_buffers[from];
    buffer += text.toUtf8();
    for (const QJsonObject &data : takeRelayFrames(buffer)) {
        received.append(data);
        const QString method = data.value(QStringLiteral("method")).toString();
        if (method == QLatin1String("register") || method == QLatin1String("unregister")) {
            // The name is stored whatever status the reply carries; unregistering clears it but
            // keeps the connection.
            m_clients[from] = method == QLatin1String("register") ? data.value(QStringLiteral("userfrom")).toString()
                                                                   : QString();
            from->sendTextMessage(relayFrame(replyTo(data, m_registerStatus)));
            continue;
        }
        // A request from "a" to "b" goes to b's sockets; b's reply still has userfrom "a", so it
        // goes back to a's.
        const QString to = data.value(data.contains(QStringLiteral("method")) ? QStringLiteral("userto")
                                                                               : QStringLiteral("userfrom"))
                               .toString();
        // Frames go on one at a time, in a message of their own.
        for (auto it = m_clients.cbegin(); it != m_clients.cend(); ++it) {
            if (it.key() != from && it.value() == to)
                it.key()->sendTextMessage(relayFrame(data));
        }
    }
}

FakePhone::FakePhone(const QString &relayAddress, const QString &account, const QString &terminal)
    : m_account(account)
    , m_terminal(terminal)
    , m_server(new QTcpServer(this))
{
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = m_server->nextPendingConnection()) {
            m_incoming.insert(s, Incoming());
            connect(s, &QTcpSocket::readyRead, this, [this, s] { onDirectRead(s); });
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                m_incoming.remove(s);
                s->deleteLater();
            });
        }
    });
    // Without a relay m_relay stays null and only the direct connections work.
    if (relayAddress.isEmpty())
        return;
    FakeBackend::trustTestAuthority();
    m_relay = new QWebSocket(QString(), QWebSocketProtocol::Version13, this);
    // The register frame has to wait for the connection; isRegistered() turns true only when a 200
    // reply comes back.
    connect(m_relay, &QWebSocket::connected, this, [this] {
        QJsonObject reg = base(QStringLiteral("register"), m_account);
        m_relay->sendTextMessage(relayFrame(reg));
    });
    connect(m_relay, &QWebSocket::textMessageReceived, this, &FakePhone::onRelayText);
    m_relay->open(QUrl(QStringLiteral("wss://") + relayAddress));
}

// Cuts the handlers while the members they use still exist; the sockets are children and are
// deleted afterwards.
FakePhone::~FakePhone()
{
    if (m_relay)
        m_relay->disconnect(this);
    for (QTcpSocket *s : m_incoming.keys())
        s->disconnect(this);
}

// Each call makes a new seqid, so every request can be matched to its own answer.
QJsonObject FakePhone::base(const QString &method, const QString &userto) const
{
    return QJsonObject{{QStringLiteral("method"), method},     {QStringLiteral("platformfrom"), 2},
                       {QStringLiteral("seqid"), guid()},      {QStringLiteral("userfrom"), m_account},
                       {QStringLiteral("userto"), userto},     {QStringLiteral("uidfrom"), m_terminal}};
}

// Needs a phone built with a relay address. The frame names the phone's own port, even when an
// override is set for exchange answers.
void FakePhone::requestExchange(const QString &userto)
{
    QJsonObject ex = base(QStringLiteral("exchange"), userto);
    ex.insert(QStringLiteral("ipaddr"), QStringLiteral("127.0.0.1"));
    ex.insert(QStringLiteral("ipport"), int(directPort()));
    m_relay->sendTextMessage(relayFrame(ex));
}

// Sends only the description, never the content, and needs a relay. The status arrives later in
// offerAnswers under lastSeqid.
void FakePhone::offerRelay(const QString &userto, const QString &fileName, const QString &url, qint32 size)
{
    QJsonObject send = base(QStringLiteral("send"), userto);
    send.insert(QStringLiteral("file"), fileName);
    send.insert(QStringLiteral("url"), url);
    send.insert(QStringLiteral("filesize"), size);
    lastSeqid = send.value(QStringLiteral("seqid")).toString();
    m_relay->sendTextMessage(relayFrame(send));
}

void FakePhone::offerDirect(const QString &host, quint16 port, const QString &userto, const QString &fileName,
                            const QByteArray &bytes, qint32 offeredSize, const QByteArray &extra, int closeAfter)
{
    auto *socket = new QTcpSocket(this);
    QJsonObject send = base(QStringLiteral("send"), userto);
    send.insert(QStringLiteral("file"), fileName);
    // A negative size means the true one. Any other value is announced as given, so 10 bytes can
    // be offered as 20 and leave the receiver waiting for the rest.
    send.insert(QStringLiteral("filesize"), offeredSize >= 0 ? offeredSize : qint32(bytes.size()));
    const QString seqid = lastSeqid = send.value(QStringLiteral("seqid")).toString();
    // Shared because the handler outlives this call and must keep a partial answer between reads.
    const auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::connected, this, [socket, send] { socket->write(relayFrame(send).toUtf8()); });
    connect(socket, &QTcpSocket::readyRead, this, [=] {
        *buffer += socket->readAll();
        for (const QJsonObject &data : takeRelayFrames(*buffer)) {
            received.append(data);
            if (data.value(QStringLiteral("seqid")).toString() != seqid)
                continue;
            const int status = data.value(QStringLiteral("status")).toInt();
            offerAnswers.insert(seqid, status);
            if (status != 200)
                continue;
            // closeAfter 0 closes without sending any content, and a value above the size sends
            // all of it. This branch leaves out extra.
            if (closeAfter >= 0) {
                socket->write(bytes.left(closeAfter));
                socket->flush();
                socket->disconnectFromHost();
                return;
            }
            socket->write(bytes + extra);
        }
    });
    connect(socket, &QTcpSocket::disconnected, this, [socket] { socket->deleteLater(); });
    socket->connectToHost(host, port);
}

void FakePhone::onRelayText(const QString &text)
{
    m_relayBuffer += text.toUtf8();
    for (const QJsonObject &data : takeRelayFrames(m_relayBuffer)) {
        received.append(data);
        const QString method = data.value(QStringLiteral("method")).toString();
        // A reply is sorted by the request it answers; an offer's status is filed under its seqid.
        if (!data.contains(QStringLiteral("method"))) {
            const QString orig = data.value(QStringLiteral("origmethod")).toString();
            if (orig == QLatin1String("register"))
                m_registered = data.value(QStringLiteral("status")).toInt() == 200;
            else if (orig == QLatin1String("exchange"))
                exchangeReply = data;
            else if (orig == QLatin1String("send"))
                offerAnswers.insert(data.value(QStringLiteral("seqid")).toString(),
                                    data.value(QStringLiteral("status")).toInt());
            continue;
        }
        if (method == QLatin1String("exchange")) {
            // Status 0 stands for 200. The address and port go into the reply even when the status
            // is a refusal.
            QJsonObject reply = replyTo(data, m_exchangeStatus == 0 ? 200 : m_exchangeStatus);
            reply.insert(QStringLiteral("ipaddr"), QStringLiteral("127.0.0.1"));
            reply.insert(QStringLiteral("ipport"), int(m_portOverride ? m_portOverride : directPort()));
            m_relay->sendTextMessage(relayFrame(reply));
        } else if (method == QLatin1String("send")) {
            // A relay offer: the content lies at its url; the phone only answers.
            receivedFiles.insert(data.value(QStringLiteral("file")).toString(),
                                 data.value(QStringLiteral("url")).toString().toUtf8());
            m_relay->sendTextMessage(relayFrame(replyTo(data, m_offerStatus)));
        }
    }
}

// Switches between two states: expected of 0 or more means file bytes come next, -1 means frames.
// It loops because one read may hold both. With a filesize of 10, a read of 4 bytes leaves 6
// expected; a following read of 8 completes the file and the last 2 bytes are searched for a
// frame. A filesize of 0 completes at once as an empty file.
void FakePhone::onDirectRead(QTcpSocket *socket)
{
    Incoming &in = m_incoming[socket];
    in.buffer += socket->readAll();
    for (;;) {
        if (in.expected >= 0) {
            const qint64 take = qMin<qint64>(in.expected, in.buffer.size());
            receivedFiles[in.file] += in.buffer.left(int(take));
            in.buffer.remove(0, int(take));
            in.expected -= take;
            if (in.expected > 0)
                return;
            in.expected = -1;
            if (closeAfterReceive) {
                socket->disconnectFromHost();
                // Must leave here: disconnected can fire inside the call above, and its handler
                // removes the entry that in refers to.
                return;
            }
        }
        const QList<QJsonObject> frames = takeRelayFrames(in.buffer);
        if (frames.isEmpty())
            return;
        for (const QJsonObject &data : frames) {
            received.append(data);
            if (data.value(QStringLiteral("method")).toString() != QLatin1String("send"))
                continue;
            socket->write(relayFrame(replyTo(data, m_offerStatus)).toUtf8());
            // After a refusal expected stays -1, so later bytes are still read as frames. After a
            // 200 the entry in receivedFiles starts empty, replacing an earlier file of that name.
            if (m_offerStatus == 200) {
                in.file = data.value(QStringLiteral("file")).toString();
                in.expected = data.value(QStringLiteral("filesize")).toInt();
                receivedFiles.insert(in.file, QByteArray());
            }
        }
    }
}

} // namespace vmctest
