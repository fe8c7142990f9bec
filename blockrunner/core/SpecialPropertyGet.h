#pragma once

// Reading an object's special properties through its stream interface.

#include "framework/KVRootObject.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>

namespace SpecialPropertyGet {

// A plain get: the object writes into an empty buffer, the answer is read back.
template <typename T>
bool plainGet(CKVRootObject *object, int id, T &value)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        if (!object->GetSpecialProperty(id, out))
            return false;
    }
    QDataStream in(bytes);
    in >> value;
    return in.status() == QDataStream::Ok;
}

// A get after a request, on one read-write stream rewound for the answer.
template <typename T, typename R>
bool requestGet(CKVRootObject *object, int id, const R &request, T &value)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    QDataStream stream(&buffer);
    stream << request;
    buffer.seek(0);
    if (!object->GetSpecialProperty(id, stream))
        return false;
    buffer.seek(0);
    stream >> value;
    return stream.status() == QDataStream::Ok;
}

} // namespace SpecialPropertyGet
