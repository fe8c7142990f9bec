/*
 * Turns a reply body into an envelope; a body that fails to parse leaves the defaults, parsed
 * false and code 0, so check parsed before code.
 */
#include "net/http/ReplyEnvelope.h"

#include <QJsonDocument>

CReplyEnvelope CReplyEnvelope::read(const QByteArray &body)
{
    CReplyEnvelope envelope;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return envelope;
    envelope.parsed = true;
    envelope.top = doc.object();
    envelope.code = envelope.top.value(QStringLiteral("code")).toInt();
    return envelope;
}
