/*
 * Turns a JSON settings text into variant maps, touching the caller's list only after the text has
 * passed the checks.
 */
#include "util/SettingsJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

void SettingsJson::parseRows(const QString &json, QVariantList &list)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.object().contains(QStringLiteral("settings")))
        return;
    list.clear();
    // A value that is not an array gives an empty one here, leaving the list empty.
    const QJsonArray settings = doc.object().value(QStringLiteral("settings")).toArray();
    for (const QJsonValue &element : settings)
        list.append(element.toObject().toVariantMap());
}
