#pragma once

#include "zopsdutil/PsdTextRecord.h"

#include <QByteArray>
#include <QVariantMap>

namespace zopsd {

// Writes a text layer's 'TySh' block from its record, as TextLayerReader
// reads it: transform, the text descriptor with the engine data, the warp
// descriptor and the four trailing values. The descriptors read from a file
// are the base, so what this writer does not set survives a round trip.
class TextLayerWriter
{
public:
    static QByteArray block(const ZO_TextRecord &t);
    // The engine tree written for the record: its own with the text set (one
    // "\r" more than 'Txt ' holds, the last run lengthened or shortened to
    // match), or a tree of one paragraph and one run; a kinsoku set (hard and
    // soft) and a mojikumi set are added to the resources that lack them.
    static QVariantMap engineTree(const ZO_TextRecord &t);
};

} // namespace zopsd
