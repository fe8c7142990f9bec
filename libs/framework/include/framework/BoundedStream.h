#pragma once

#include "framework/FrameworkGlobal.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QDataStream;

// Readers for untrusted streams (documents, the clipboard, undo snapshots) over
// in-memory devices. Every count and length is checked against the bytes left
// before anything is allocated; a failure sets ReadCorruptData (or ReadPastEnd)
// on the stream and answers false. The wire forms are Qt's own, so what Qt's
// operator<< wrote is read back unchanged.
namespace BoundedStream {

// Deepest nesting of maps and lists accepted.
constexpr int kMaxNesting = 64;

// Bytes left between the device's position and its end; 0 without a device.
FRAMEWORK_EXPORT qint64 bytesLeft(const QDataStream &in);
// True when `count` elements of at least `minElementSize` bytes each can still
// follow; otherwise marks the stream corrupt.
FRAMEWORK_EXPORT bool checkCount(QDataStream &in, quint64 count, qint64 minElementSize);

FRAMEWORK_EXPORT bool readBytes(QDataStream &in, QByteArray &out);
FRAMEWORK_EXPORT bool readString(QDataStream &in, QString &out);
// A QVariant in Qt's stream form. Maps, hashes, lists, string lists, strings and
// byte arrays, polygons, pens and brushes are parsed here with checked counts;
// other types are read by Qt only when their reader allocates nothing from an
// unchecked count and restores data only; of the registered value types only
// CPageBgProp (which checks its own counts) is taken; anything else is refused.
FRAMEWORK_EXPORT bool readVariant(QDataStream &in, QVariant &out);
FRAMEWORK_EXPORT bool readVariantMap(QDataStream &in, QVariantMap &out);

} // namespace BoundedStream
