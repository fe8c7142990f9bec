/*
 * Builds what is sent to the cloud speech service and reads what comes back, without touching a
 * socket. A connection begins with signedUrl, which takes its date from httpDate so that the
 * signed text and the query carry the same string. requestJson then gives the message to send, and
 * readReply sorts an incoming message into one of the Reply kinds. The functions keep no state, so
 * the caller supplies the time and joins the audio of successive frames.
 */
#include "media/SpeechService.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMessageAuthenticationCode>
#include <QUrl>

namespace SpeechService {

namespace {

QString percentEncoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

QString httpDate(const QDateTime &now)
{
    // The conversion to UTC has to come first because "GMT" is just text added at the end: 10:00
    // at UTC+2 becomes "08:00:00 GMT".
    return QLocale::c().toString(now.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")) + QStringLiteral(" GMT");
}

QString signedUrl(const QString &host, const QString &apiKey, const QString &apiSecret, const QDateTime &now)
{
    const QString date = httpDate(now);
    // The parts stand in the order of the headers list in the authorization below, with no line
    // feed after the last; the signature covers exactly these bytes.
    const QString signing = QStringLiteral("host: %1\ndate: %2\nGET /v2/tts HTTP/1.1").arg(host, date);
    // The digest is taken as its 32 raw bytes, not as hex, which gives 44 Base64 characters.
    const QByteArray signature =
        QMessageAuthenticationCode::hash(signing.toUtf8(), apiSecret.toUtf8(), QCryptographicHash::Sha256).toBase64();
    const QString authorization =
        QStringLiteral("api_key=\"%1\", algorithm=\"hmac-sha256\", headers=\"host date request-line\", "
                       "signature=\"%2\"")
            .arg(apiKey, QString::fromLatin1(signature));
    // Base64 holds "+", "/" and "=", which a query must not carry as they are
    // (the service reads a plain "+" as a blank).
    return QStringLiteral("wss://") + host + QStringLiteral("/v2/tts?authorization=")
        + percentEncoded(QString::fromLatin1(authorization.toUtf8().toBase64())) + QStringLiteral("&date=")
        + percentEncoded(date) + QStringLiteral("&host=") + percentEncoded(host);
}

QByteArray requestJson(const QString &appId, const QString &voice, int speed, int pitch, int volume,
                       const QString &content)
{
    const QJsonObject request{
        {QStringLiteral("common"), QJsonObject{{QStringLiteral("app_id"), appId}}},
        {QStringLiteral("business"), QJsonObject{{QStringLiteral("aue"), QStringLiteral("raw")},
                                                 {QStringLiteral("auf"), QStringLiteral("audio/L16;rate=16000")},
                                                 {QStringLiteral("vcn"), voice},
                                                 {QStringLiteral("pitch"), pitch},
                                                 {QStringLiteral("speed"), speed},
                                                 {QStringLiteral("volume"), volume},
                                                 {QStringLiteral("tte"), QStringLiteral("UTF8")}}},
        {QStringLiteral("data"),
         QJsonObject{{QStringLiteral("status"), 2},
                     {QStringLiteral("text"), QString::fromLatin1(content.toUtf8().toBase64())}}}};
    return QJsonDocument(request).toJson(QJsonDocument::Indented);
}

Reply readReply(const QByteArray &message)
{
    Reply reply;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(message, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return reply;
    const QJsonObject top = doc.object();
    if (!top.contains(QStringLiteral("code")))
        return reply;
    // Only the number 0 is success: a code given as text is a refusal too.
    const QJsonValue code = top.value(QStringLiteral("code"));
    if (!code.isDouble() || code.toDouble() != 0) {
        reply.kind = Reply::Refused;
        // A number that is not whole, such as 1.5, also makes toInt fall back to -1.
        reply.code = code.isDouble() ? code.toInt(-1) : -1;
        return reply;
    }
    const QJsonValue data = top.value(QStringLiteral("data"));
    if (!data.isObject())
        return reply;
    const QJsonObject frame = data.toObject();
    // A missing or non-numeric status reads as 0, so it does not mark the last frame.
    reply.status = frame.value(QStringLiteral("status")).toInt();
    const QJsonValue audio = frame.value(QStringLiteral("audio"));
    // A missing "audio" becomes an empty string, which decodes without error to no bytes, so a
    // frame with just a status can still end the speech.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(audio.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // A non-text "audio" counts as no audio only when it is missing.
    if (!decoded || (!audio.isString() && !audio.isUndefined())) {
        reply.kind = Reply::BadAudio;
        return reply;
    }
    reply.kind = Reply::Audio;
    reply.audio = *decoded;
    return reply;
}

} // namespace SpeechService
