#pragma once

#include "zopsdutil/PSDLayerRecord.h"

namespace zopsd {

// Fills the program's view of a record (PsdLayerData, and PsdGroupData for a
// folder record) from the record's fields. Text runs, styles and adjustment
// settings are not mapped here.
class LayerDataMap
{
public:
    static void fill(PSDLayerRecord &record, double resolution);
};

} // namespace zopsd
