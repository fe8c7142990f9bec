#pragma once

#include "io/BoundedReader.h"

#include <QVariantMap>

namespace zopsd {

// Reads an action descriptor into the maps of PsdDescriptorMap.h. Bounded:
// nesting deeper than maxDepth, counts larger than the bytes left could hold,
// strings and lengths past the block and unknown item types are damage.
class DescriptorReader
{
public:
    explicit DescriptorReader(int maxDepth = 32) : m_maxDepth(maxDepth) {}

    // A descriptor (class name, class id, items) at the reader's position.
    bool read(BoundedReader &r, QVariantMap *out, QString *why);
    // The 4-byte version (16) and then a descriptor, as most blocks store it.
    bool readVersioned(BoundedReader &r, QVariantMap *out, QString *why);
    // A whole byte array holding a versioned descriptor.
    static bool fromBytes(const QByteArray &bytes, QVariantMap *out, QString *why, int maxDepth = 32);

    // An id: a 4-byte length, then that many bytes, or 4 bytes when it is 0;
    // trailing blanks removed, except from a code starting in lower case.
    static QString readId(BoundedReader &r);

private:
    bool readDescriptor(BoundedReader &r, QVariantMap *out, int depth);
    bool readValue(BoundedReader &r, const QByteArray &type, QVariant *out, int depth);
    bool readReference(BoundedReader &r, QVariant *out);
    bool fail(const QString &text);

    int m_maxDepth;
    QString m_why;
};

} // namespace zopsd
