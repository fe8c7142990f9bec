#pragma once

// Objects of the kinds' tests, released as their owner does, and their records
// written and read as a document does.

#include "framework/KVRootObject.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>

#include <memory>

namespace kvtest {

struct Releaser
{
    void operator()(CKVRootObject *obj) const
    {
        if (obj)
            obj->Release();
    }
};
using ObjectPtr = std::unique_ptr<CKVRootObject, Releaser>;

// The object's record; empty when save fails.
inline QByteArray saved(CKVRootObject *obj)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    if (!obj->save(out))
        return QByteArray();
    return bytes;
}

inline bool loaded(CKVRootObject *obj, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    return obj->load(in);
}

} // namespace kvtest
