/*
 * Answers HTTPS requests on the loopback address with whatever was scripted for their path. An
 * accepted connection becomes a TLS socket whose decrypted bytes gather in a buffer of its own;
 * complete requests are cut off the front of it, recorded, shown to the recorder and then
 * answered. A FakeAnswer is only a description, and send() turns it into bytes, delays or silence.
 * The answer is chosen at the moment the request is read, so scripts must be in place by then.
 * Everything runs on socket and timer signals, so the server's thread needs a running event loop.
 */
#include "FakeBackend.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

namespace vmctest {

namespace {

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    default: return "Status";
    }
}

// Returns the quoted text after key in a Content-Disposition line. For form-data; name="a";
// filename="b.png" the key "name" gives a and "filename" gives b.png. found tells a missing key
// from an empty value, as filename="" still counts as found.
QByteArray dispositionValue(const QByteArray &disposition, const QByteArray &key, bool *found)
{
    const QByteArray marker = key + "=\"";
    int at = 0;
    // "name=" must not match inside "filename=".
    while ((at = disposition.indexOf(marker, at)) >= 0) {
        if (at == 0 || disposition.at(at - 1) == ' ' || disposition.at(at - 1) == ';')
            break;
        at += marker.size();
    }
    if (at < 0) {
        *found = false;
        return QByteArray();
    }
    const int from = at + marker.size();
    // Without a closing quote this is -1, and the value is reported as not found.
    const int to = disposition.indexOf('"', from);
    *found = to >= 0;
    return disposition.mid(from, to - from);
}

// Walks from delimiter to delimiter and cuts out what lies between them. Parts keep their order in
// the body, and a content type without a boundary gives an empty list.
QList<FakePart> parseMultipart(const QByteArray &contentType, const QByteArray &body)
{
    QList<FakePart> parts;
    const int b = contentType.indexOf("boundary=");
    if (b < 0)
        return parts;
    QByteArray boundary = contentType.mid(b + 9).trimmed();
    // The boundary may be sent in quotes, which do not belong to the delimiter in the body.
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    int at = body.indexOf(delimiter);
    while (at >= 0) {
        at += delimiter.size();
        // Two dashes right after the delimiter mark the end of the body, so no part follows.
        if (body.mid(at, 2) == "--")
            break;
        at += 2; // CRLF after the delimiter
        // The line break before a delimiter belongs to the delimiter. Searching for both together
        // keeps it out of the part's body, while line breaks inside a binary body stay untouched.
        const int next = body.indexOf("\r\n" + delimiter, at);
        if (next < 0)
            break;
        const QByteArray whole = body.mid(at, next - at);
        // The first blank line ends the part's headers. Without one, the whole part counts as
        // headers and its body is empty.
        const int headEnd = whole.indexOf("\r\n\r\n");
        const QByteArray head = headEnd < 0 ? whole : whole.left(headEnd);
        FakePart part;
        part.body = headEnd < 0 ? QByteArray() : whole.mid(headEnd + 4);
        for (const QByteArray &line : head.split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (!trimmed.toLower().startsWith("content-disposition:"))
                continue;
            bool found = false;
            part.name = dispositionValue(trimmed, "name", &found);
            part.fileName = dispositionValue(trimmed, "filename", &part.hasFileName);
        }
        parts.append(part);
        // Skips the line break alone, so that at stands on the dashes of the delimiter, as the top
        // of the loop expects.
        at = next + 2;
    }
    return parts;
}

} // namespace

QString FakeRequest::queryValue(const QString &key) const
{
    return QUrlQuery(QString::fromUtf8(query)).queryItemValue(key, QUrl::FullyDecoded);
}

// The pointer leads into this request's own parts, so it must not outlive the request. Of several
// parts with one name the first is returned, and null if there is none.
const FakePart *FakeRequest::part(const QByteArray &name) const
{
    for (const FakePart &p : parts) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

QList<QByteArray> FakeRequest::partNames() const
{
    QList<QByteArray> names;
    for (const FakePart &p : parts)
        names.append(p.name);
    return names;
}

// The HTTP status stays 200 whatever the code is. A null or undefined data and a null result are
// left out: code 5 without data but with result "busy" becomes {"code":5,"result":"busy"}. An
// empty but non-null result is still written.
FakeAnswer FakeAnswer::envelope(int code, const QJsonValue &data, const QString &result)
{
    QJsonObject top{{QStringLiteral("code"), code}};
    if (!data.isUndefined() && !data.isNull())
        top.insert(QStringLiteral("data"), data);
    if (!result.isNull())
        top.insert(QStringLiteral("result"), result);
    return json(QJsonDocument(top).toJson(QJsonDocument::Compact));
}

FakeAnswer FakeAnswer::json(const QByteArray &body, int status)
{
    FakeAnswer a;
    a.status = status;
    a.body = body;
    return a;
}

FakeAnswer FakeAnswer::bytes(const QByteArray &body, const QByteArray &contentType)
{
    FakeAnswer a;
    a.body = body;
    a.contentType = contentType;
    return a;
}

FakeAnswer FakeAnswer::html(const QByteArray &body)
{
    return bytes(body, "text/html");
}

FakeAnswer FakeAnswer::error(int status, const QByteArray &body)
{
    FakeAnswer a;
    a.status = status;
    a.body = body;
    return a;
}

FakeAnswer FakeAnswer::stall()
{
    FakeAnswer a;
    a.kind = Stall;
    return a;
}

FakeAnswer FakeAnswer::trickle(const QByteArray &body, int everyMs)
{
    FakeAnswer a;
    a.kind = Trickle;
    a.body = body;
    a.trickleMs = everyMs;
    return a;
}

FakeAnswer FakeAnswer::ranged(const FakeRequest &request, const QByteArray &whole, const QByteArray &contentType)
{
    const QByteArray range = request.header("range");
    bool ok = false;
    // Accepts the open-ended form alone. "bytes=100-" has 10 characters, so 3 are taken from
    // position 6, giving 100. "bytes=0-99" does not end in a dash, leaves ok false and gets the
    // whole file.
    const qint64 from = range.startsWith("bytes=") && range.endsWith('-') ? range.mid(6, range.size() - 7).toLongLong(&ok) : -1;
    if (!ok || from < 0 || from >= whole.size())
        return bytes(whole, contentType);
    FakeAnswer a = bytes(whole.mid(int(from)), contentType);
    a.status = 206;
    // The last position is inclusive: 1000 bytes asked for from 100 give "bytes 100-999/1000" and
    // a body of 900 bytes.
    return a.withHeader("Content-Range", "bytes " + QByteArray::number(from) + '-'
                                             + QByteArray::number(whole.size() - 1) + '/'
                                             + QByteArray::number(whole.size()));
}

FakeAnswer FakeAnswer::redirect(const QByteArray &location, int status)
{
    FakeAnswer a = bytes("<html><body>moved</body></html>", "text/html");
    a.status = status;
    return a.withHeader("Location", location);
}

FakeAnswer FakeAnswer::withHeader(const QByteArray &name, const QByteArray &value) const
{
    // Works on a copy, so calls can be chained and a shared answer stays as it was.
    FakeAnswer a = *this;
    a.headers.append({name, value});
    return a;
}

// The delay counts for a Whole answer; send() does not look at it for Stall or Trickle.
FakeAnswer FakeAnswer::late(int ms) const
{
    FakeAnswer a = *this;
    a.delayMs = ms;
    return a;
}

// Takes at most one request per call. The headers are parsed again on each call until the body has
// arrived, and request is assigned only on success, so a false return changes neither argument.
bool takeHttpRequest(QByteArray &buffer, FakeRequest &request)
{
    const int headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    FakeRequest r;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    r.method = first.value(0);
    r.target = first.value(1);
    // "/a?x=1" splits into the path "/a", which the scripts are looked up by, and the query "x=1".
    const int q = r.target.indexOf('?');
    r.path = q < 0 ? r.target : r.target.left(q);
    r.query = q < 0 ? QByteArray() : r.target.mid(q + 1);
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        // Lower-case names make the lookup in header() independent of the sender's spelling. A
        // repeated header keeps its last value.
        if (colon > 0)
            r.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    // A missing length reads as 0, so a request without a body is complete at the blank line.
    const int length = r.headers.value("content-length").toInt();
    if (buffer.size() < headEnd + 4 + length)
        return false;
    r.body = buffer.mid(headEnd + 4, length);
    r.raw = buffer.left(headEnd + 4 + length);
    // Removes exactly this request; bytes of a following one stay at the front for the next call.
    buffer.remove(0, headEnd + 4 + length);
    const QByteArray type = r.headers.value("content-type");
    if (type.startsWith("multipart/form-data"))
        r.parts = parseMultipart(type, r.body);
    request = r;
    return true;
}

QString FakeBackend::authorityFolder()
{
    return QStringLiteral(VMC_TEST_CA_DIR);
}

// Sockets take over the default configuration when they are created, so this has to run before the
// client's sockets exist. The authority is added to the ones already there, which stay in force.
void FakeBackend::trustTestAuthority()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> authorities = conf.caCertificates();
    authorities += QSslCertificate::fromPath(authorityFolder() + QStringLiteral("/ca.crt"));
    conf.setCaCertificates(authorities);
    QSslConfiguration::setDefaultConfiguration(conf);
}

FakeBackend::FakeBackend(quint16 port)
{
    trustTestAuthority();
    // Whether the port could be taken shows in isListening(). With port 0 the system picks one,
    // which baseUrl() then reports.
    listen(QHostAddress::LocalHost, port);
}

FakeBackend::~FakeBackend()
{
    close();
}

QString FakeBackend::baseUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(serverPort());
}

void FakeBackend::answer(const QByteArray &path, const FakeAnswer &answer)
{
    m_standing.insert(path, answer);
}

void FakeBackend::answerOnce(const QByteArray &path, const FakeAnswer &answer)
{
    // Answers queue up per path and are used in the order they were added.
    m_once[path].append(answer);
}

QList<FakeRequest> FakeBackend::requestsFor(const QByteArray &path) const
{
    QList<FakeRequest> found;
    for (const FakeRequest &r : m_requests) {
        if (r.path == path)
            found.append(r);
    }
    return found;
}

// The order of precedence is one-time answer, standing answer, responder, 404. The one-time answer
// leaves the queue here, so a call uses it up.
FakeAnswer FakeBackend::answerFor(const FakeRequest &request)
{
    QList<FakeAnswer> &queue = m_once[request.path];
    if (!queue.isEmpty())
        return queue.takeFirst();
    if (m_standing.contains(request.path))
        return m_standing.value(request.path);
    if (m_responder)
        return m_responder(request);
    return FakeAnswer::error(404);
}

void FakeBackend::incomingConnection(qintptr descriptor)
{
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // Certificate and key are read at the first connection and then shared by all back ends of the
    // process.
    static QSslCertificate certificate = [] {
        const QList<QSslCertificate> list =
            QSslCertificate::fromPath(authorityFolder() + QStringLiteral("/server.crt"));
        return list.value(0);
    }();
    static QSslKey key = [] {
        QFile file(authorityFolder() + QStringLiteral("/server.key"));
        file.open(QIODevice::ReadOnly);
        return QSslKey(file.readAll(), QSsl::Ec, QSsl::Pem);
    }();
    // The certificate and key must be set before startServerEncryption(), since the handshake
    // presents them.
    socket->setLocalCertificate(certificate);
    socket->setPrivateKey(key);
    socket->setProtocol(QSsl::TlsV1_2OrLater);
    connect(socket, &QSslSocket::encrypted, this, [this] { ++m_handshakes; });
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { onRead(socket); });
    // The buffer is dropped with its connection, or a later socket at the same address would
    // inherit its bytes. deleteLater() is needed because the socket is still emitting this signal.
    connect(socket, &QSslSocket::disconnected, this, [this, socket] {
        ++m_closed;
        m_buffers.remove(socket);
        socket->deleteLater();
    });
    socket->startServerEncryption();
}

void FakeBackend::onRead(QSslSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    FakeRequest request;
    // One read may bring part of a request or several at once; the loop answers the complete ones
    // and leaves the rest in the buffer.
    while (takeHttpRequest(buffer, request)) {
        // Recorded before it is answered, so a stalled request shows up in requests() as well.
        m_requests.append(request);
        if (m_recorder)
            m_recorder(request);
        send(socket, answerFor(request));
    }
}

void FakeBackend::send(QSslSocket *socket, const FakeAnswer &answer)
{
    // Nothing is written and the connection stays open, so the client waits until it gives up or
    // the socket goes away.
    if (answer.kind == FakeAnswer::Stall)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonOf(answer.status)
                      + "\r\nContent-Type: " + answer.contentType;
    bool lengthGiven = false;
    for (const auto &header : answer.headers) {
        head += "\r\n" + header.first + ": " + header.second;
        // A length given by the test suppresses the computed one, so an answer can announce more
        // or less than it sends.
        lengthGiven = lengthGiven || header.first.toLower() == "content-length";
    }
    if (!lengthGiven)
        head += "\r\nContent-Length: " + QByteArray::number(answer.body.size());
    head += "\r\nConnection: close\r\n\r\n";
    QPointer<QSslSocket> guarded(socket);
    if (answer.kind == FakeAnswer::Trickle) {
        socket->write(head);
        auto *timer = new QTimer(socket);
        // The timer is a child of the socket and ends with it. Three bytes at 10 ms leave at about
        // 10, 20 and 30 ms, and the last tick also closes the connection. An empty body closes it
        // at the first tick.
        connect(timer, &QTimer::timeout, socket, [socket, timer, body = answer.body, sent = 0]() mutable {
            if (sent < body.size())
                socket->write(body.mid(sent++, 1));
            if (sent >= body.size()) {
                timer->stop();
                socket->disconnectFromHost();
            }
        });
        timer->start(answer.trickleMs);
        return;
    }
    // May run after the delay, so it holds copies of head and body, and the guarded pointer tells
    // whether the socket still exists.
    const auto write = [guarded, head, body = answer.body] {
        if (!guarded)
            return;
        static constexpr int kChunk = 1 << 20;
        if (body.size() <= kChunk) {
            guarded->write(head + body);
            guarded->disconnectFromHost();
            return;
        }
        // A large body goes a megabyte at a time, as the client takes it.
        guarded->write(head);
        // The signal connection and the direct call below use separate copies of the lambda; the
        // shared counter keeps them at one position.
        auto sent = std::make_shared<int>(0);
        const auto more = [guarded, body, sent] {
            // Holds back while more than a chunk is still queued, encrypted or not, which bounds
            // the memory used. A body of 2.5 MiB goes out as 1, 1 and 0.5 MiB.
            if (!guarded || *sent >= body.size()
                || guarded->encryptedBytesToWrite() + guarded->bytesToWrite() > kChunk)
                return;
            const int n = qMin(kChunk, body.size() - *sent);
            guarded->write(body.constData() + *sent, n);
            *sent += n;
            if (*sent >= body.size())
                guarded->disconnectFromHost(); // after what is still buffered
        };
        // Bytes leaving for the network trigger the next chunk; the direct call below sends the
        // first.
        connect(guarded.data(), &QSslSocket::encryptedBytesWritten, guarded.data(), more);
        more();
    };
    // The socket is the timer's context, so a delayed answer is dropped if the socket is destroyed
    // first.
    if (answer.delayMs > 0)
        QTimer::singleShot(answer.delayMs, socket, write);
    else
        write();
}

} // namespace vmctest
