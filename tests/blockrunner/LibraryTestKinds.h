#pragma once

// Test-only page-object kinds for the library blocks: an animated image that
// records the costume streams it is handed and answers scripted costumes, and
// a text object with a text of its own. Both paint as the test shape.

#include "ObjectTestKind.h"

#include <QBuffer>
#include <QDataStream>
#include <QPair>
#include <QStringList>

namespace librarytest {

class CostumeObject : public fwtest::TestShapeObject
{
public:
    static constexpr int kType = 11300;

    CostumeObject() { setObjectType(kType); }

    QStringList costumes{QStringLiteral("cat"), QStringLiteral("dog"), QStringLiteral("owl")};
    qint32 current = 0;
    qint32 background = 0;             // property 5008: 1 plays as a background
    bool answersCurrent = true;        // false: 5012 and 5021 write nothing
    QList<QPair<int, QByteArray>> sets; // every SetSpecialProperty: id, bytes

    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override
    {
        QByteArray bytes;
        if (QIODevice *device = stream.device())
            bytes = device->readAll();
        sets.append({id, bytes});
        QDataStream in(bytes);
        if (id == 5001) {
            current = (current + 1) % costumes.size();
        } else if (id == 5002) {
            current = (current + costumes.size() - 1) % costumes.size();
        } else if (id == 5003) {
            qint32 index = 0;
            in >> index;
            if (index >= 0 && index < costumes.size())
                current = index;
        } else if (id == 5004) {
            QString name;
            in >> name;
            if (costumes.contains(name))
                current = costumes.indexOf(name);
        } else {
            return fwtest::TestShapeObject::SetSpecialProperty(id, in, flag);
        }
        return true;
    }

    bool GetSpecialProperty(int id, QDataStream &stream) override
    {
        if (id == 5005) {
            // The position lies at the start; the name replaces it there.
            qint32 index = -1;
            stream >> index;
            stream.device()->seek(0);
            stream << (index >= 0 && index < costumes.size() ? costumes.at(index) : QString());
            return true;
        }
        if (id == 5008) {
            stream << background;
            return true;
        }
        if (id == 5012 || id == 5021) {
            if (!answersCurrent)
                return false;
            if (id == 5012)
                stream << current;
            else
                stream << costumes.value(current);
            return true;
        }
        return fwtest::TestShapeObject::GetSpecialProperty(id, stream);
    }

    // The costume ids handed over, in order.
    QList<int> setIds() const
    {
        QList<int> ids;
        for (const auto &entry : sets)
            ids.append(entry.first);
        return ids;
    }
};

class TextObject : public fwtest::TestShapeObject
{
public:
    static constexpr int kType = 7;

    explicit TextObject(const QString &content) : text(content) { setObjectType(kType); }

    QString text;

    bool getAllAttributes(QVariantMap &attributes) override
    {
        attributes.insert(QStringLiteral("text"), text);
        return true;
    }
};

} // namespace librarytest
