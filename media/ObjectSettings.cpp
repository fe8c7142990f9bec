/*
 * Reads settings JSON into a map, answers typed questions about it and writes single settings back
 * as JSON. An id that is not in the map reads as false or 0, since QVariant converts an invalid
 * value that way.
 */
#include "media/ObjectSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ObjectSettings {

QVariantMap load(const QString &json)
{
    QVariantMap settings;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isObject() || !doc.object().contains(QStringLiteral("settings")))
        return settings;
    // A "settings" value that is no array yields no rows.
    for (const QJsonValue &row : doc.object().value(QStringLiteral("settings")).toArray()) {
        const QJsonObject entry = row.toObject();
        settings.insert(entry.value(QStringLiteral("id")).toString(),
                        entry.value(QStringLiteral("value")).toVariant());
    }
    return settings;
}

bool flag(const QVariantMap &settings, const QString &id)
{
    const QVariant value = settings.value(id);
    // QVariant's own conversion would take a text such as "no" for true. Values written by entry()
    // are texts, so they come through here once loaded.
    if (value.userType() == QMetaType::QString)
        return value.toString() == QLatin1String("true");
    return value.toBool();
}

int number(const QVariantMap &settings, const QString &id)
{
    return settings.value(id).toInt();
}

int reportedInt(const QString &value)
{
    bool ok = false;
    const int v = value.toInt(&ok);
    return ok ? v : 0;
}

QString entry(const QString &id, const QString &value)
{
    const QJsonObject row{{QStringLiteral("id"), id}, {QStringLiteral("value"), value}};
    const QJsonObject doc{{QStringLiteral("settings"), QJsonArray{row}}};
    return QString::fromUtf8(QJsonDocument(doc).toJson(QJsonDocument::Compact));
}

} // namespace ObjectSettings
