/*
 * Talks to an object through its special properties, with callbacks that write the request and
 * read the answer as QDataStream bytes. The three transport functions return the object's own
 * verdict, or false for a null object. Answer callbacks run even when the object refuses, so they
 * must check the stream status themselves; the costume and kind helpers are built on query in this
 * way.
 */
#include "vpfront/VPAnimatedRequests.h"

#include <framework/BoundedStream.h>
#include <framework/KVRootObject.h>

#include <QBuffer>
#include <QDataStream>

namespace vpanimated {

bool sendCommand(CKVRootObject *object, int id, const std::function<void(QDataStream &)> &request)
{
    if (!object)
        return false;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // An empty std::function throws when called, so a command without data passes nullptr and
        // the object receives an empty stream.
        if (request)
            request(out);
    }
    QDataStream in(bytes);
    return object->SetSpecialProperty(id, in, false);
}

bool query(CKVRootObject *object, int id, const std::function<void(QDataStream &)> &answer)
{
    if (!object)
        return false;
    QByteArray bytes;
    bool answered = false;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        answered = object->GetSpecialProperty(id, out);
    }
    QDataStream in(bytes);
    if (answer)
        answer(in);
    return answered;
}

bool exchange(CKVRootObject *object, int id, const std::function<void(QDataStream &)> &request,
              const std::function<void(QDataStream &)> &answer, bool command)
{
    if (!object)
        return false;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QDataStream stream(&buffer);
    if (request)
        request(stream);
    stream.device()->seek(0);
    const bool done = command ? object->SetSpecialProperty(id, stream, false)
                              : object->GetSpecialProperty(id, stream);
    // The answer is read from offset 0, where the request was also written. An object that writes
    // nothing leaves the request there to be read as the answer, so callers should rely on the
    // values only when the result is true.
    stream.device()->seek(0);
    stream.resetStatus();
    if (answer)
        answer(stream);
    return done;
}

void writeFrameList(QDataStream &stream, const QList<Costume> &costumes)
{
    stream << quint32(costumes.size());
    for (const Costume &costume : costumes)
        stream << costume.first << costume.second;
}

QList<Costume> readFrameList(QDataStream &stream, bool *ok)
{
    QList<Costume> costumes;
    quint32 count = 0;
    stream >> count;
    // The count comes from the stream, so nothing is reserved from it; the list grows by what was
    // really read and the first failure ends the loop.
    bool good = stream.status() == QDataStream::Ok;
    for (quint32 i = 0; good && i < count; ++i) {
        Costume costume;
        // Checked readers: a picture cut short is refused instead of decoded as far as it goes.
        if (!BoundedStream::readString(stream, costume.first) || !BoundedStream::readImage(stream, costume.second))
            break;
        costumes << costume;
    }
    // A refused read may leave the status Ok, so the sizes are compared too. With a count of 3 and
    // a second picture cut short, one costume was stored, 1 differs from 3, and the result is
    // empty.
    good = good && stream.status() == QDataStream::Ok && quint32(costumes.size()) == count;
    if (ok)
        *ok = good;
    return good ? costumes : QList<Costume>();
}

QStringList costumeNames(CKVRootObject *object)
{
    QStringList names;
    query(object, FrameList, [&names](QDataStream &in) {
        for (const Costume &costume : readFrameList(in))
            names << costume.first;
    });
    return names;
}

int animatedKind(CKVRootObject *object)
{
    qint32 kind = -1;
    query(object, AnimatedKind, [&kind](QDataStream &in) {
        qint32 value = -1;
        in >> value;
        // Qt sets the target to 0 when a read fails. Reading into a local first keeps a missing
        // answer at -1 instead of turning it into kind 0.
        if (in.status() == QDataStream::Ok)
            kind = value;
    });
    return kind;
}

} // namespace vpanimated
