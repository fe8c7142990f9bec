#pragma once

// Test-only sound (11400) and video (11401) objects: they record every
// property stream and settings text the engine hands them, and the video
// answers its playing flag, volume and position from fields the test sets.

#include "ObjectTestKind.h"

#include <QDataStream>
#include <QPair>

namespace librarytest {

class RecordingMedia : public fwtest::TestShapeObject
{
public:
    QList<QPair<int, QByteArray>> sets; // every SetSpecialProperty: id, bytes
    QStringList settings;               // every SetSettingJson text

    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override
    {
        QByteArray bytes;
        if (QIODevice *device = stream.device())
            bytes = device->readAll();
        sets.append({id, bytes});
        return onSet(id, bytes);
    }
    bool SetSettingJson(const QString &json, bool record, bool undo) override
    {
        settings.append(json);
        return true;
    }

    // The value of the last stream of `id`, read as T.
    template <typename T>
    T last(int id) const
    {
        T value{};
        for (int i = sets.size() - 1; i >= 0; --i) {
            if (sets.at(i).first == id) {
                QDataStream in(sets.at(i).second);
                in >> value;
                break;
            }
        }
        return value;
    }
    QList<int> ids() const
    {
        QList<int> list;
        for (const auto &entry : sets)
            list.append(entry.first);
        return list;
    }

protected:
    virtual bool onSet(int, const QByteArray &) { return true; }
};

class SoundObject : public RecordingMedia
{
public:
    static constexpr int kType = 11400;
    SoundObject() { setObjectType(kType); }
};

class VideoObject : public RecordingMedia
{
public:
    static constexpr int kType = 11401;
    VideoObject() { setObjectType(kType); }

    bool playing = false;
    qint32 volume = 0;
    qint64 position = 0;

    bool GetSpecialProperty(int id, QDataStream &stream) override
    {
        if (id == 5003)
            stream << playing;
        else if (id == 5004)
            stream << volume;
        else if (id == 5005)
            stream << position;
        else
            return fwtest::TestShapeObject::GetSpecialProperty(id, stream);
        return true;
    }

protected:
    bool onSet(int id, const QByteArray &bytes) override
    {
        QDataStream in(bytes);
        if (id == 5003)
            in >> playing;
        else if (id == 5004)
            in >> volume;
        return true;
    }
};

} // namespace librarytest
