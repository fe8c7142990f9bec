#pragma once

#include "write/FileSink.h"

#include <QVariantMap>

namespace zopsd {

// Writes the maps of PsdDescriptorMap.h back as action descriptors, so that
// what DescriptorReader reads is written as it was read (key order aside:
// items are written in the map's order).
class DescriptorWriter
{
public:
    // Class name, class id and items of a descriptor.
    static void write(ByteWriter &w, const QVariantMap &descriptor);
    // The 4-byte version (16), then the descriptor.
    static QByteArray versioned(const QVariantMap &descriptor);
    // An id: 4 bytes for a four-character code (blank-padded when shorter
    // and capitalised, as "Top"), else its length and its characters.
    static void id(ByteWriter &w, const QString &id);

private:
    static void value(ByteWriter &w, const QVariant &v);
    static QByteArray typeOf(const QVariant &v);
};

} // namespace zopsd
