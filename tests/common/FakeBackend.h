#pragma once

// The back end of the online suites: HTTPS on 127.0.0.1 with a certificate of
// the build folder's throwaway authority, which the test process alone trusts.
// It keeps every request it read (method, path, query, headers, multipart
// parts) and answers what the test scripted for a path: an envelope, picture
// bytes, an HTTP error with or without a body, a page of HTML, a stall, a
// trickle, an answer that comes late, a redirect, or a file that honours a
// Range request (206 with Content-Range) or ignores it.

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QTcpServer>

#include <functional>

class QSslSocket;

namespace vmctest {

struct FakePart
{
    QByteArray name;
    bool hasFileName = false;
    QByteArray fileName;
    QByteArray body;
};

struct FakeRequest
{
    QByteArray method;
    QByteArray target; // the request line's path and query, as sent
    QByteArray path;   // up to the "?"
    QByteArray query;  // after the "?", raw
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    QList<FakePart> parts; // of a multipart/form-data body
    QByteArray raw;

    QByteArray header(const char *name) const { return headers.value(QByteArray(name).toLower()); }
    // A query value, percent-decoded.
    QString queryValue(const QString &key) const;
    const FakePart *part(const QByteArray &name) const;
    QList<QByteArray> partNames() const;
};

struct FakeAnswer
{
    enum Kind { Whole, Stall, Trickle };
    Kind kind = Whole;
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    int delayMs = 0;   // Whole: the answer leaves this long after the request
    int trickleMs = 0; // Trickle: one byte of the body at each interval
    // Further header lines; a "Content-Length" here replaces the true one.
    QList<QPair<QByteArray, QByteArray>> headers;

    static FakeAnswer envelope(int code, const QJsonValue &data = QJsonValue(),
                               const QString &result = QString());
    static FakeAnswer json(const QByteArray &body, int status = 200);
    static FakeAnswer bytes(const QByteArray &body, const QByteArray &contentType);
    static FakeAnswer html(const QByteArray &body = "<html><body>busy</body></html>");
    static FakeAnswer error(int status, const QByteArray &body = QByteArray());
    static FakeAnswer stall();
    static FakeAnswer trickle(const QByteArray &body, int everyMs);
    // A file: the part a "Range: bytes=N-" asks for as 206 with Content-Range,
    // else (no Range, or N past the end) all of it as 200.
    static FakeAnswer ranged(const FakeRequest &request, const QByteArray &whole,
                             const QByteArray &contentType = "application/octet-stream");
    static FakeAnswer redirect(const QByteArray &location, int status = 302);
    FakeAnswer late(int ms) const;
    FakeAnswer withHeader(const QByteArray &name, const QByteArray &value) const;
};

class FakeBackend : public QTcpServer
{
public:
    using Responder = std::function<FakeAnswer(const FakeRequest &)>;

    // port 0: any free port.
    explicit FakeBackend(quint16 port = 0);
    ~FakeBackend() override;

    bool isListening() const { return QTcpServer::isListening(); }
    // "https://127.0.0.1:<port>"
    QString baseUrl() const;
    QString url(const QString &pathAndQuery) const { return baseUrl() + pathAndQuery; }

    // Every request for path (without query) gets this answer until changed;
    // a path without one gets 404.
    void answer(const QByteArray &path, const FakeAnswer &answer);
    // The next request for path gets this one, before the standing answer.
    void answerOnce(const QByteArray &path, const FakeAnswer &answer);
    // Answers what no scripted answer covers (instead of 404).
    void setResponder(Responder responder) { m_responder = std::move(responder); }
    // Called with every request as it is read.
    void setRecorder(std::function<void(const FakeRequest &)> recorder) { m_recorder = std::move(recorder); }

    const QList<FakeRequest> &requests() const { return m_requests; }
    QList<FakeRequest> requestsFor(const QByteArray &path) const;
    void clearRequests() { m_requests.clear(); }
    // Connections that finished their TLS handshake.
    int handshakes() const { return m_handshakes; }
    // Connections the client or the server closed.
    int closedConnections() const { return m_closed; }

    // Adds the build folder's test authority to the process's default TLS
    // configuration (once); the fake back end's constructor calls it.
    static void trustTestAuthority();
    static QString authorityFolder();

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void onRead(QSslSocket *socket);
    void send(QSslSocket *socket, const FakeAnswer &answer);
    FakeAnswer answerFor(const FakeRequest &request);

    QList<FakeRequest> m_requests;
    QMap<QByteArray, FakeAnswer> m_standing;
    QMap<QByteArray, QList<FakeAnswer>> m_once;
    QHash<QSslSocket *, QByteArray> m_buffers;
    int m_handshakes = 0;
    int m_closed = 0;
    Responder m_responder;
    std::function<void(const FakeRequest &)> m_recorder;
};

// Parses one whole HTTP/1.1 request from the front of buffer; answers false
// (and leaves buffer) while it is not complete yet.
bool takeHttpRequest(QByteArray &buffer, FakeRequest &request);

} // namespace vmctest

// Rows of the suites' tables carry answers.
Q_DECLARE_METATYPE(vmctest::FakeAnswer)
