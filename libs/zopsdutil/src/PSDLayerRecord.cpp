#include "zopsdutil/PSDLayerRecord.h"

#include "qimageex/PsdLayerData.h"

PSDLayerRecord::PSDLayerRecord() = default;

PSDLayerRecord::~PSDLayerRecord() = default;

void PSDLayerRecord::setProgramData(PsdLayerData *layer, PsdGroupData *group)
{
    m_layerData.reset(layer);
    m_groupData.reset(group);
}
