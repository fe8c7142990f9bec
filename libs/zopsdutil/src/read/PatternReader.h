#pragma once

#include "io/BoundedReader.h"
#include "zopsdutil/PsdLayerEffects.h"
#include "zopsdutil/PsdTypes.h"

namespace zopsd {

// The document's patterns ('Patt', 'Pat2', 'Pat3'). A pattern whose header,
// size or channel data breaks a bound is left out; more patterns than the
// limit drop the whole block.
class PatternReader
{
public:
    static bool read(BoundedReader block, const ZO_ReadLimits &limits, QList<ZO_Pattern> &out, QString *why);
};

} // namespace zopsd
