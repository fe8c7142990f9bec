/*
 * Turns a translation request into a signed HTTPS POST and its reply into one signal.
 * doTextTranslation builds the body, hashes it, signs host, date, request line and digest, and
 * hands all of it to a CHttpTask. The task's callback goes to finish, which reads the reply and
 * emits textTranslationFinished. The order matters: the digest needs the final body, and the
 * signature needs the digest and the date. Callers share one instance and its signal, so each must
 * pick out its own answer by text and languages.
 */
#include "blockrunner/blocks/translate/TextTranslationController.h"

#include "blockrunner/core/HttpTask.h"

#include "servicekeys/ServiceAccount.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMap>
#include <QMessageAuthenticationCode>
#include <QPointer>

namespace {

constexpr int kDefaultTimeoutMs = 10000;
// Read when a request is started, so a change affects later requests only.
int g_timeoutMs = kDefaultTimeoutMs;

// Used both in the URL and in the signed request line; the two must agree or the signature does
// not fit the request.
const char kPath[] = "/v2/ots";

} // namespace

CTextTranslationController::CTextTranslationController() : QObject(nullptr) {}

CTextTranslationController *CTextTranslationController::GetInstance()
{
    // Made on first use and kept for the process's life.
    static CTextTranslationController *instance = new CTextTranslationController;
    return instance;
}

int CTextTranslationController::timeoutMs()
{
    return g_timeoutMs;
}

void CTextTranslationController::setTimeoutMsForTest(int ms)
{
    // Zero or a negative number restores the default of 10000 ms.
    g_timeoutMs = ms > 0 ? ms : kDefaultTimeoutMs;
}

QString CTextTranslationController::httpDate(const QDateTime &time)
{
    // The C locale keeps day and month names English. With no AM/PM mark in the format, hh counts
    // 00 to 23: 08:07:09 at UTC+8 becomes 00:07:09 GMT.
    return QLocale::c().toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")) +
           QStringLiteral(" GMT");
}

QByteArray CTextTranslationController::requestBody(const QString &appId, const QString &from,
                                                   const QString &to, const QString &text)
{
    // As an example of the encoded text, "Hi" is sent as "SGk=".
    const QJsonObject body{
        {QStringLiteral("common"), QJsonObject{{QStringLiteral("app_id"), appId}}},
        {QStringLiteral("business"),
         QJsonObject{{QStringLiteral("from"), from}, {QStringLiteral("to"), to}}},
        {QStringLiteral("data"),
         QJsonObject{{QStringLiteral("text"), QString::fromLatin1(text.toUtf8().toBase64())}}}};
    return QJsonDocument(body).toJson(QJsonDocument::Indented);
}

QString CTextTranslationController::digest(const QByteArray &body)
{
    return QStringLiteral("SHA-256=") +
           QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toBase64());
}

QByteArray CTextTranslationController::hmacSha256(const QByteArray &key, const QByteArray &message)
{
    // Qt takes the message first and the key second, the reverse of this method's own order.
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

QString CTextTranslationController::authorization(const QString &host, const QString &apiKey,
                                                  const QString &apiSecret, const QString &date,
                                                  const QString &digest)
{
    // The lines must stand in the order that the "headers" list in the returned value names: host,
    // date, request line, digest. The arg call with several arguments fills all places in one
    // pass, so a percent sign inside a value is not taken for a place.
    const QString signing = QStringLiteral("host: %1\ndate: %2\nPOST %3 HTTP/1.1\ndigest: %4")
                                .arg(host, date, QLatin1String(kPath), digest);
    const QString signature =
        QString::fromLatin1(hmacSha256(apiSecret.toUtf8(), signing.toUtf8()).toBase64());
    return QStringLiteral("api_key=\"%1\", algorithm=\"hmac-sha256\", "
                          "headers=\"host date request-line digest\", signature=\"%2\"")
        .arg(apiKey, signature);
}

bool CTextTranslationController::readReply(const QByteArray &body, QString &result)
{
    // Cleared first, so the false returns below leave no earlier translation in result.
    result.clear();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject top = doc.object();
    // Only the number 0 is success: a text "0", or no code, is not.
    const QJsonValue code = top.value(QStringLiteral("code"));
    if (!code.isDouble() || code.toDouble() != 0)
        return false;
    const QJsonValue data = top.value(QStringLiteral("data"));
    if (data.isUndefined() || data.isNull())
        return false;
    // toObject gives an empty object for a value of another type, so a malformed level fails at
    // the next contains test.
    const QJsonObject dataObject = data.toObject();
    if (!dataObject.contains(QStringLiteral("result")))
        return false;
    const QJsonObject resultObject = dataObject.value(QStringLiteral("result")).toObject();
    if (!resultObject.contains(QStringLiteral("trans_result")))
        return false;
    const QJsonObject trans = resultObject.value(QStringLiteral("trans_result")).toObject();
    if (!trans.contains(QStringLiteral("dst")))
        return false;
    // Only the presence of "dst" was tested; one that is not a string reads as empty text and
    // still counts as success.
    result = trans.value(QStringLiteral("dst")).toString();
    return true;
}

bool CTextTranslationController::doTextTranslation(QVariantMap params)
{
    const QString from = params.value(QStringLiteral("from")).toString();
    const QString to = params.value(QStringLiteral("to")).toString();
    const QString text = params.value(QStringLiteral("text")).toString();

    const servicekeys::ServiceAccount account = servicekeys::readAccount(QStringLiteral("translation"));
    if (!account.isComplete()) {
        qWarning() << "translation: no translation account is configured; nothing was sent";
        // Told after the caller has returned, as a reply would be.
        QPointer<CTextTranslationController> self(this);
        // The queued call needs a running event loop in this object's thread. The lambda holds
        // copies, since the locals are gone by the time it runs.
        QMetaObject::invokeMethod(
            this,
            [self, text, from, to] {
                if (self)
                    emit self->textTranslationFinished(text, from, to, false, QString());
            },
            Qt::QueuedConnection);
        return true;
    }

    const QByteArray body = requestBody(account.appId, from, to, text);
    // Taken once, because the Date header and the signature must carry the same second.
    const QString date = httpDate(QDateTime::currentDateTimeUtc());
    // The digest covers these exact bytes. The body is later passed on as a QString, which loses
    // nothing because toJson yields UTF-8.
    const QString bodyDigest = digest(body);
    QMap<QString, QString> headers;
    headers.insert(QStringLiteral("Accept"), QStringLiteral("application/json"));
    headers.insert(QStringLiteral("Host"), account.host);
    headers.insert(QStringLiteral("Date"), date);
    headers.insert(QStringLiteral("Digest"), bodyDigest);
    headers.insert(QStringLiteral("Authorization"),
                   authorization(account.host, account.apiKey, account.apiSecret, date, bodyDigest));

    auto *task = new CHttpTask(this);
    task->startMs(
        true, QStringLiteral("https://") + account.host + QLatin1String(kPath), headers,
        QStringLiteral("application/json"), QString::fromUtf8(body),
        [this, text, from, to](QNetworkReply::NetworkError error, QByteArray reply) {
            // The request's text and languages are captured by value, to be repeated in the signal
            // when the reply comes.
            finish(text, from, to, error, reply);
        },
        [](qint64, qint64) {}, g_timeoutMs);
    return true;
}

void CTextTranslationController::finish(const QString &text, const QString &from,
                                        const QString &to, QNetworkReply::NetworkError error,
                                        const QByteArray &body)
{
    QString result;
    // The reply is parsed only when the network reports no error. Either kind of failure ends as
    // false with empty text.
    const bool success = error == QNetworkReply::NoError && readReply(body, result);
    emit textTranslationFinished(text, from, to, success, success ? result : QString());
}
