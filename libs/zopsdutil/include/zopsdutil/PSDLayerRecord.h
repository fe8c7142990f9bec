#pragma once

#include "zopsdutil/PsdAdjustment.h"
#include "zopsdutil/PsdLayerEffects.h"
#include "zopsdutil/PsdTextRecord.h"
#include "zopsdutil/ZoPsdUtilGlobal.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <QVariantMap>

#include <memory>

struct PsdLayerData;
struct PsdGroupData;

// Kinds of layer a record stands for; 0 is a pixel or text layer.
enum psd_layer_type {
    psd_layer_type_normal = 0,
    psd_layer_type_solid_color = 1,      // 'SoCo'
    psd_layer_type_gradient_fill = 2,    // 'GdFl'
    psd_layer_type_pattern_fill = 3,     // 'PtFl'
    psd_layer_type_brightness_contrast = 4, // 'brit' / 'CgEd'
    psd_layer_type_levels = 5,           // 'levl'
    psd_layer_type_curves = 6,           // 'curv'
    psd_layer_type_exposure = 7,         // 'expA'
    psd_layer_type_vibrance = 8,         // 'vibA'
    psd_layer_type_hue_saturation_old = 9, // 'hue '
    psd_layer_type_hue_saturation = 10,  // 'hue2'
    psd_layer_type_color_balance = 11,   // 'blnc'
    psd_layer_type_black_white = 12,     // 'blwh'
    psd_layer_type_photo_filter = 13,    // 'phfl'
    psd_layer_type_channel_mixer = 14,   // 'mixr'
    psd_layer_type_color_lookup = 15,    // 'clrL'
    psd_layer_type_invert = 16,          // 'nvrt'
    psd_layer_type_posterize = 17,       // 'post'
    psd_layer_type_threshold = 18,       // 'thrs'
    psd_layer_type_gradient_map = 19,    // 'grdm'
    psd_layer_type_selective_color = 20  // 'selc'
};

// One layer record of a document: a pixel layer, an adjustment layer, a group's
// folder record or a group's end marker. Owned by the reader or the writer that
// made it; pointers stay valid until that object closes or is destroyed.
struct ZOPSDUTIL_EXPORT PSDLayerRecord
{
    PSDLayerRecord();
    ~PSDLayerRecord();
    PSDLayerRecord(const PSDLayerRecord &) = delete;
    PSDLayerRecord &operator=(const PSDLayerRecord &) = delete;

    // Edges in canvas pixels; right and bottom are exclusive.
    qint32 top = 0;
    qint32 left = 0;
    qint32 bottom = 0;
    qint32 right = 0;
    QString name;
    QByteArray blendModeKey = QByteArrayLiteral("norm"); // four characters, blanks included
    quint8 opacity = 255;
    quint8 clipping = 0;            // 1: clipped to the layer below
    quint8 visible = 1;
    quint8 locked = 0;
    quint8 pixelDataIrrelevant = 0;
    qint32 sectionDivider = 0;      // 0 none, 1 open folder, 2 closed folder, 3 end marker
    qint32 layerType = 0;           // psd_layer_type
    bool isTextLayer = false;
    qint32 layerKey = 0;            // 1-based, bottom-up, dividers included
    qint32 parentKey = 0;           // enclosing folder record's key, 0 at top level
    qint32 layerId = 0;
    bool hasTransparency = false;   // the record has channel -1
    quint8 maskDefaultColor = 0;
    bool maskInverted = false;
    bool maskDisabled = false;
    bool maskHasParameters = false;
    QRect maskRect;                 // canvas coordinates
    ZO_TextRecord textInfo;         // text layers: 'TySh' and its engine data
    QList<QVariantMap> textRuns;    // one map per run of text, the program's keys
    QByteArray effectsDescriptor;   // the raw layer-effects block

    // Parsed layer effects ('lfx2', 'lmfx'); null when the layer has none.
    psd_layer_effects *layerStyle() const { return m_layerStyle.get(); }
    // Creates the container when absent; deleteLayerStyle removes it.
    void addLayerStyle();
    void deleteLayerStyle();

    // The settings of an adjustment or fill layer; null when none were read
    // or made. createAdjustmentData replaces them with neutral ones, owned by
    // the record.
    ZO_AdjustmentData *adjustment() const { return m_adjustment.get(); }
    ZO_AdjustmentData *createAdjustmentData();

    QRect bounds() const { return QRect(left, top, right - left, bottom - top); }
    bool isGroup() const { return sectionDivider == 1 || sectionDivider == 2; }

    // The program's view of the record (filled by the reader); groupData() is
    // null unless this is a folder record. Owned by the record.
    PsdLayerData *layerData() const { return m_layerData.get(); }
    PsdGroupData *groupData() const { return m_groupData.get(); }
    void setProgramData(PsdLayerData *layer, PsdGroupData *group);

    // The reader or writer that owns the record (a writer rejects others' records).
    const void *owner = nullptr;

private:
    std::unique_ptr<psd_layer_effects> m_layerStyle;
    std::unique_ptr<ZO_AdjustmentData> m_adjustment;
    std::unique_ptr<PsdLayerData> m_layerData;
    std::unique_ptr<PsdGroupData> m_groupData;
};
