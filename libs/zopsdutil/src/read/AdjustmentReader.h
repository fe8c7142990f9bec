#pragma once

#include "io/BoundedReader.h"
#include "zopsdutil/PSDLayerRecord.h"

namespace zopsd {

// The block of an adjustment or fill layer: sets the record's type and reads
// the settings into its adjustment data. Values past the block are left
// neutral; a descriptor that breaks a bound leaves the data neutral too.
class AdjustmentReader
{
public:
    // False when key is no adjustment block.
    static bool read(const QByteArray &key, BoundedReader block, int maxDepth, PSDLayerRecord &record);
};

} // namespace zopsd
