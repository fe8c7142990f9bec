#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The back end's reply: a JSON object with "code" (0 success, 12 token
// expired; a missing or non-numeric code reads as 0), "data" (an object or an
// array; the wrong type reads as empty) and "result" (the message of a
// refusal). A body that is not a JSON object does not parse.
struct CReplyEnvelope
{
    bool parsed = false;
    int code = 0;
    QJsonObject top;

    QJsonValue data() const { return top.value(QStringLiteral("data")); }
    QJsonObject dataObject() const { return data().toObject(); }
    QJsonArray dataArray() const { return data().toArray(); }
    QString result() const { return top.value(QStringLiteral("result")).toVariant().toString(); }

    static CReplyEnvelope read(const QByteArray &body);
};
