#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// JSON samples are written with single quotes to keep them readable in C++.
inline QString js(const char *text)
{
    return QString::fromLatin1(text).replace(QLatin1Char('\''), QLatin1Char('"'));
}

inline QJsonObject objectOf(const QString &json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object();
}
