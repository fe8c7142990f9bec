#include "util/SettingsJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

void SettingsJson::parseRows(const QString &json, QVariantList &list)
{
    list.clear();
    const QJsonArray settings =
        QJsonDocument::fromJson(json.toUtf8()).object().value(QStringLiteral("settings")).toArray();
    for (const QJsonValue &element : settings) {
        const QJsonObject setting = element.toObject();
        if (setting.contains(QStringLiteral("id")) && setting.contains(QStringLiteral("value")))
            list.append(setting.toVariantMap());
    }
}
