/*
 * Builds the program's layer data from a decoded record, and group data as well when the record is
 * a folder. The layer kind is settled first, then text, style and adjustment settings are added
 * through the mapping classes, and both results are handed to the record at the end. The record is
 * also changed on the way, since its own text runs are filled here. The resolution passed in is
 * used for the layer and for both forms of text runs.
 */
#include "LayerDataMap.h"

#include "map/AdjustJsonMap.h"
#include "map/BlendKeys.h"
#include "map/StyleJsonMap.h"
#include "map/TextRunMap.h"

#include "qimageex/PsdLayerData.h"

#include <QtMath>

#include <cmath>

#include <limits>

namespace zopsd {

namespace {

// Effect-layer kinds of the program for the adjustment types it can show.
int programAdjustKind(int layerType)
{
    // Both hue/saturation types share 1006. Zero means the program has no matching kind, and
    // fill() then treats the record as no adjustment.
    switch (layerType) {
    case psd_layer_type_levels: return 1000;
    case psd_layer_type_brightness_contrast: return 1001;
    case psd_layer_type_color_balance: return 1002;
    case psd_layer_type_curves: return 1003;
    case psd_layer_type_solid_color: return 1004;
    case psd_layer_type_gradient_fill: return 1005;
    case psd_layer_type_hue_saturation:
    case psd_layer_type_hue_saturation_old: return 1006;
    case psd_layer_type_invert: return 1007;
    case psd_layer_type_pattern_fill: return 1008;
    case psd_layer_type_posterize: return 1010;
    case psd_layer_type_threshold: return 1011;
    case psd_layer_type_vibrance: return 1012;
    case psd_layer_type_exposure: return 1013;
    case psd_layer_type_selective_color: return 1014;
    case psd_layer_type_black_white: return 1016;
    default: return 0;
    }
}

// Stored edges may be anything: a rectangle that is inverted, or whose sides
// or far corner an int cannot hold, has no bounds.
QRect boundsOf(const PSDLayerRecord &r)
{
    constexpr qint64 kIntMax = std::numeric_limits<int>::max();
    // The subtraction is done in 64 bits because opposite extremes overflow an int: from
    // -2147483648 to 2147483647 is 4294967295 wide.
    const qint64 w = qint64(r.right) - r.left;
    const qint64 h = qint64(r.bottom) - r.top;
    // QRect stores its far edge as left + width - 1, so an empty rectangle at the lowest int would
    // overflow; hence the tests on left and top.
    if (w < 0 || h < 0 || w > kIntMax || h > kIntMax || r.left == std::numeric_limits<qint32>::min()
        || r.top == std::numeric_limits<qint32>::min())
        return QRect();
    return QRect(r.left, r.top, int(w), int(h));
}

} // namespace

void LayerDataMap::fill(PSDLayerRecord &r, double resolution)
{
    auto *layer = new PsdLayerData;
    layer->name = r.name;
    layer->bounds = boundsOf(r);
    layer->resolution = resolution;
    const int adjustKind = programAdjustKind(r.layerType);
    // The order decides: text wins over an adjustment type, and the bottom record counts as kind 1
    // only when it has no transparency and is no divider. A record that fits none keeps the
    // default kind.
    if (r.isTextLayer)
        layer->kind = 2;
    else if (adjustKind != 0)
        layer->kind = 3;
    else if (r.layerKey == 1 && !r.hasTransparency && r.sectionDivider == 0)
        layer->kind = 1;
    layer->visible = r.visible != 0;
    layer->opacity = r.opacity;
    layer->adjustKind = adjustKind;
    layer->blendMode = BlendKeys::nameOfLayerKey(r.blendModeKey);
    layer->effectsDescriptor = r.effectsDescriptor;
    layer->parentGroupId = r.parentKey;
    layer->orderIndex = r.layerKey;
    layer->locked = r.locked != 0;
    layer->clipped = r.clipping == 1;
    layer->clipBase = !layer->clipped;
    layer->orientation = r.isTextLayer ? 1 : 0;
    if (r.isTextLayer) {
        // The same text is mapped twice, once for the record's own runs and once for the
        // program's, with the same resolution so that they agree.
        const ZO_TextRecord &t = r.textInfo;
        r.textRuns = TextRunMap::runs(t, resolution);
        layer->textRuns = TextRunMap::programRuns(t, resolution);
        layer->orientation = t.orientationKey == QLatin1String("Vrtc") ? 2 : 1;
        // The angle is the direction of the transformed x axis: a matrix starting 0, 1 gives 90
        // degrees.
        layer->rotation = qRadiansToDegrees(std::atan2(t.transform[1], t.transform[0]));
        // Stores the matrix as 16.16 fixed point, so 1.5 becomes 98304. The size limit keeps
        // llround within 64 bits; NaN, infinity and huge values become 0.
        for (int i = 0; i < 6; ++i)
            layer->transform[i] = std::isfinite(t.transform[i]) && std::fabs(t.transform[i]) < 1e9
                                      ? qint64(std::llround(t.transform[i] * 65536.0))
                                      : 0;
    }

    // The program's layer-style JSON; adjustment layers also carry their kind.
    const QString style = r.layerStyle() ? StyleJsonMap::json(*r.layerStyle()) : QString();
    // Folders are left out because their style goes into the group settings below.
    if (!r.isGroup() && (!style.isEmpty() || adjustKind != 0)) {
        auto *attached = new PsdAttached;
        attached->adjustKind = adjustKind;
        attached->layerStyleData = style;
        // A record without parsed settings is mapped from default ones, so the JSON still names
        // its kind. No pattern files are passed, so a pattern fill has an empty file name here.
        if (adjustKind != 0)
            attached->effectLayerParams =
                AdjustJsonMap::json(adjustKind, r.adjustment() ? *r.adjustment() : ZO_AdjustmentData());
        attached->blendMode = layer->blendMode;
        attached->opacity = r.opacity;
        attached->visible = r.visible != 0;
        layer->attachedData.reset(attached);
    }

    // Stays null for a record that is not a folder. A folder's id is its layer key, the same
    // numbering that parentKey refers to.
    PsdGroupData *group = nullptr;
    if (r.isGroup()) {
        group = new PsdGroupData;
        group->name = r.name;
        group->parentId = r.parentKey;
        group->id = r.layerKey;
        group->orderIndex = r.layerKey;
        auto *settings = new PsdAttached;
        settings->blendMode = layer->blendMode;
        settings->opacity = r.opacity;
        settings->visible = r.visible != 0;
        // Divider type 1 is an open folder in PSD, type 2 a closed one.
        settings->expanded = r.sectionDivider == 1;
        settings->layerStyleData = style;
        group->settings.reset(settings);
    }
    r.setProgramData(layer, group);
}

} // namespace zopsd
