/*
 * Sends the update query and turns its JSON answer into an UpdateQueryResult. requestUpdate builds
 * the address, sendRequest waits for the reply and repeats for redirects, and parseReply hands the
 * result to the handler. It all happens on the calling thread before requestUpdate returns. A
 * failure or a stop is only logged, and the handler is not called.
 */
#include "net/update/FileUpdateRequestController.h"

#include "net/http/HttpItem.h"
#include "net/update/ReplyWait.h"
#include "util/KVLog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <QUrlQuery>

namespace {

// A missing key or a value of another type leaves the field as it was, which read() relies on when
// it looks up "time" twice.
void takeText(const QJsonObject &from, const char *key, QString &field)
{
    const QJsonValue value = from.value(QLatin1String(key));
    if (value.isString())
        field = value.toString();
}

void takeNumber(const QJsonObject &from, const char *key, int &field)
{
    const QJsonValue value = from.value(QLatin1String(key));
    // toInt falls back to its argument when the number is not a whole int, so 2.7 gives 2 and 1e12
    // gives 2147483647. Bounding comes first because converting an out-of-range double to int is
    // undefined.
    if (value.isDouble())
        field = value.toInt(int(qBound(-2147483648.0, value.toDouble(), 2147483647.0)));
}

} // namespace

bool UpdateQueryResult::read(const QByteArray &body, UpdateQueryResult *result)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject top = doc.object();
    UpdateQueryResult r;
    takeNumber(top, "code", r.code);
    // The outer texts and status are taken only with a nonzero code; with code 0 they keep their
    // defaults even if the answer has them.
    if (r.code != 0) {
        takeText(top, "result", r.result);
        takeNumber(top, "httpStatus", r.httpStatus);
        takeText(top, "time", r.time);
    }
    // A "data" that is absent or not an object reads as an empty object, so the fields below stay
    // unchanged. A text "time" in it replaces the outer one.
    const QJsonObject data = top.value(QStringLiteral("data")).toObject();
    takeText(data, "versionNum", r.versionNum);
    takeText(data, "versionMsg", r.versionMsg);
    takeNumber(data, "update", r.update);
    takeText(data, "url", r.url);
    takeText(data, "EReadme", r.EReadme);
    takeText(data, "time", r.time);
    *result = r;
    return true;
}

FileUpdateRequestController::FileUpdateRequestController(QObject *parent)
    : QObject(parent)
    , m_manager(std::make_unique<QNetworkAccessManager>())
{
}

FileUpdateRequestController::~FileUpdateRequestController() = default;

void FileUpdateRequestController::setResultHandler(ResultHandler handler)
{
    m_handler = std::move(handler);
}

void FileUpdateRequestController::requestUpdate(const QString &address, const QString &version,
                                                const QString &platform, const QString &source)
{
    // The manager must belong to the thread that sends.
    if (m_manager->thread() != QThread::currentThread())
        m_manager = std::make_unique<QNetworkAccessManager>();
    m_url = QUrl(address, QUrl::TolerantMode);
    // Starts from the query already in the address, so its own parameters are kept beside the
    // three added here.
    QUrlQuery query(m_url);
    query.addQueryItem(QStringLiteral("versionNum"), version);
    query.addQueryItem(QStringLiteral("osType"), platform);
    query.addQueryItem(QStringLiteral("source"), source);
    m_url.setQuery(query);
    m_redirects = 0;
    sendRequest();
}

void FileUpdateRequestController::sendRequest()
{
    for (;;) {
        QNetworkRequest request(m_url);
        // Qt must not follow redirects itself, or followRedirect could not check the target and
        // count the hop.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // Owned by this turn of the loop, so a redirect's reply is deleted before the next request
        // is sent.
        std::unique_ptr<QNetworkReply> reply(m_manager->get(request));
        const CReplyWait::Result waited =
            CReplyWait::wait(reply.get(), kInactivitySeconds * CHttpItem::secondLength(), m_stop);
        if (waited != CReplyWait::Finished) {
            writeLog(waited == CReplyWait::TimedOut ? QStringLiteral("update query: no answer, given up")
                                                    : QStringLiteral("update query: stopped"));
            return;
        }
        const QVariant target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
        // A reply with an error skips this branch even if it names a target, and is logged by
        // onReplyFinished.
        if (reply->error() == QNetworkReply::NoError && target.isValid()) {
            const QUrl next = followRedirect(m_url, target.toUrl(), &m_redirects);
            if (next.isEmpty()) {
                writeLog(QStringLiteral("update query: redirect refused (too many, or away from https)"));
                return;
            }
            m_url = next;
            continue;
        }
        onReplyFinished(reply.get());
        return;
    }
}

void FileUpdateRequestController::onReplyFinished(QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError) {
        writeLog(QStringLiteral("reply error. %1").arg(reply->errorString()));
        return;
    }
    parseReply(reply->readAll());
}

void FileUpdateRequestController::parseReply(const QByteArray &body)
{
    UpdateQueryResult result;
    if (!UpdateQueryResult::read(body, &result)) {
        writeLog(QStringLiteral("update query: the answer is not a JSON object"));
        return;
    }
    writeLog(QStringLiteral("json Msg:\n ") + QString::fromUtf8(QJsonDocument::fromJson(body).toJson(QJsonDocument::Indented)));
    if (m_handler)
        m_handler(result);
}
