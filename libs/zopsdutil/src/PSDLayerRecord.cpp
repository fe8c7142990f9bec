/*
 * Manages the objects a layer record owns: program data, layer style and adjustment settings.
 */
#include "zopsdutil/PSDLayerRecord.h"

#include "qimageex/PsdLayerData.h"

PSDLayerRecord::PSDLayerRecord() = default;

PSDLayerRecord::~PSDLayerRecord() = default;

void PSDLayerRecord::setProgramData(PsdLayerData *layer, PsdGroupData *group)
{
    // Takes ownership of both pointers; objects set earlier are deleted.
    m_layerData.reset(layer);
    m_groupData.reset(group);
}

void PSDLayerRecord::addLayerStyle()
{
    if (!m_layerStyle)
        m_layerStyle.reset(new psd_layer_effects);
}

void PSDLayerRecord::deleteLayerStyle()
{
    m_layerStyle.reset();
}

ZO_AdjustmentData *PSDLayerRecord::createAdjustmentData()
{
    // Replaces earlier settings, so pointers from a previous call dangle.
    m_adjustment.reset(new ZO_AdjustmentData);
    return m_adjustment.get();
}
