#pragma once

// Small helpers of the material worker's sources.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace materialjson {

inline const QString &textMaterial()
{
    static const QString key = QStringLiteral("text_material");
    return key;
}
inline const QString &pictureMaterial()
{
    static const QString key = QStringLiteral("picture_material");
    return key;
}

// The position of the first object whose idKey is id; -1 when none is.
inline int findById(const QJsonArray &array, const QString &idKey, int id)
{
    for (int i = 0; i < array.size(); ++i) {
        if (array.at(i).toObject().value(idKey).toInt() == id)
            return i;
    }
    return -1;
}

// The objects of array without key.
inline QJsonArray withoutKey(const QJsonArray &array, const QString &key)
{
    QJsonArray out;
    for (const QJsonValue &value : array) {
        QJsonObject object = value.toObject();
        object.remove(key);
        out.append(object);
    }
    return out;
}

} // namespace materialjson
