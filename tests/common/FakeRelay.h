#pragma once

// The relay service and a phone of the online suites, on 127.0.0.1.
//
// FakeRelay: a secure web-socket server with the build folder's test
// certificate. It answers "register" and "unregister" itself (200, or the
// status the test sets) and passes every other frame on: a request to the
// other sockets registered under its userto, a reply to the other sockets
// registered under its userfrom.
//
// FakePhone: a phone that speaks the relay frames, over the relay and over
// direct TCP connections. It registers with the relay, answers an exchange
// with the address of its own TCP server (or with the status the test sets),
// takes any file offered to it (answering 200, or the status set), and can
// offer a file to the computer directly or through the relay.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>

class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace vmctest {

QString relayFrame(const QJsonObject &data);
// The data objects of the complete frames in bytes (the rest stays in bytes).
QList<QJsonObject> takeRelayFrames(QByteArray &bytes);

class FakeRelay : public QObject
{
    Q_OBJECT

public:
    FakeRelay();
    ~FakeRelay() override;

    bool isListening() const;
    quint16 port() const;
    // "127.0.0.1:<port>", the relay address the client opens as "wss://" + it.
    QString address() const;
    void setRegisterStatus(int status) { m_registerStatus = status; }
    // Sends a frame to every connection, whoever it names (a relay that
    // misroutes, or a stranger's frame).
    void broadcast(const QJsonObject &data);
    // Closes every connection (the clients see the relay go away).
    void dropClients();
    int connectionCount() const { return m_clients.size(); }
    // Every frame's data received, in order.
    QList<QJsonObject> received;
    int countOf(const QString &method) const;

private:
    void onMessage(QWebSocket *from, const QString &text);

    QWebSocketServer *m_server;
    QMap<QWebSocket *, QString> m_clients; // socket -> registered user (empty: none)
    QMap<QWebSocket *, QByteArray> m_buffers;
    int m_registerStatus = 200;
};

class FakePhone : public QObject
{
    Q_OBJECT

public:
    // Joins the relay at address (may be empty: no relay) as account.
    FakePhone(const QString &relayAddress, const QString &account, const QString &terminal = "phone-1");
    ~FakePhone() override;

    bool isRegistered() const { return m_registered; }
    quint16 directPort() const { return m_server->serverPort(); }
    // 0: answer an exchange with the own address; another status: with it.
    void setExchangeAnswer(int status) { m_exchangeStatus = status; }
    // The status with which an offer to the phone is answered.
    void setOfferAnswer(int status) { m_offerStatus = status; }
    // The port named in exchange answers instead of the phone's own.
    void setDirectPortOverride(quint16 port) { m_portOverride = port; }
    // Asks the computer (userto) for its address; the answer lands in exchangeReply.
    void requestExchange(const QString &userto);
    // Offers the bytes over a direct connection to host:port. After a 200
    // answer it writes the bytes, then extra, then closes after closeAfter
    // bytes when that is at least 0.
    void offerDirect(const QString &host, quint16 port, const QString &userto, const QString &fileName,
                     const QByteArray &bytes, qint32 offeredSize = -1, const QByteArray &extra = QByteArray(),
                     int closeAfter = -1);
    // Offers a file whose content lies at url, through the relay.
    void offerRelay(const QString &userto, const QString &fileName, const QString &url, qint32 size);

    QJsonObject exchangeReply;
    // Answers the phone received to its offers, by seqid.
    QMap<QString, int> offerAnswers;
    // Files offered to the phone and what arrived of each, by file name.
    QMap<QString, QByteArray> receivedFiles;
    // Every frame's data the phone received, in order.
    QList<QJsonObject> received;
    QString lastSeqid;
    // Closes a direct connection once the file offered over it arrived.
    bool closeAfterReceive = false;

private:
    struct Incoming
    {
        QByteArray buffer;
        qint64 expected = -1; // bytes of a file still to come after an answered offer
        QString file;
    };
    void onRelayText(const QString &text);
    void onDirectRead(QTcpSocket *socket);
    QJsonObject base(const QString &method, const QString &userto) const;

    QString m_account;
    QString m_terminal;
    QWebSocket *m_relay = nullptr;
    QByteArray m_relayBuffer;
    QTcpServer *m_server;
    QMap<QTcpSocket *, Incoming> m_incoming;
    bool m_registered = false;
    int m_exchangeStatus = 0;
    int m_offerStatus = 200;
    quint16 m_portOverride = 0;
};

} // namespace vmctest
