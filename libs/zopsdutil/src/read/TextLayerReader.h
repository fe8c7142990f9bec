#pragma once

#include "io/BoundedReader.h"
#include "zopsdutil/PsdTextRecord.h"

namespace zopsd {

// Reads a 'TySh' block: transform, text descriptor with its engine data, warp
// descriptor and the four trailing values. False (the record left as it was)
// when the block breaks a bound; the engine data may be absent or damaged on
// its own, leaving engineData empty.
class TextLayerReader
{
public:
    static bool read(BoundedReader block, int maxDescriptorDepth, qint64 maxEngineBytes, ZO_TextRecord &out,
                     QString *why);
};

} // namespace zopsd
