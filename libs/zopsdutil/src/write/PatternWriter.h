#pragma once

#include "zopsdutil/PsdLayerEffects.h"

#include <QByteArray>
#include <QList>

namespace zopsd {

// The document's pattern block ('Patt'): each pattern as 8-bit RGB, its
// colour planes and, when the image has alpha, the transparency in the last
// array of the list, every array run-length coded; padded to four bytes.
class PatternWriter
{
public:
    static QByteArray block(const QList<ZO_Pattern> &patterns);
};

} // namespace zopsd
