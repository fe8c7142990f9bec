#pragma once

#include "framework/FrameworkGlobal.h"
#include "framework/PsdLayerData.h"

#include <QMap>

class CKVRootObject;

// Applies the records of an imported layered picture to page objects: what a
// layer, a group or an adjustment layer says about name, visibility, opacity,
// blending, lock, layer style, expansion and adjustment settings. The reader
// argument is kept for callers that pass their reader; it is not used.
class FRAMEWORK_EXPORT CPsdLayerUtil
{
public:
    // Name ("object_name"), visibility, opacity, lock, blend mode
    // ("org_blendmode") and layer style ("layerStyleData"); takes the record's
    // attached data over (it is null afterwards). False without object or record.
    static bool setPsdLayerInfo(CKVRootObject *object, PsdLayerData *record, void *reader = nullptr);
    // Name, visibility, opacity, blend mode, layer style and "obj_expand"
    // (false for a closed folder) of a group; takes the settings over.
    static bool setPsdGroupInfo(CKVRootObject *group, PsdGroupData *record, void *reader = nullptr);
    // What setPsdLayerInfo applies, and the adjustment settings
    // ("effectlayer_params") of an effect layer; the attached data stays with
    // the record. False when the record carries no settings.
    static bool setPsdAdjustLayerInfo(CKVRootObject *effectLayer, PsdLayerData *record, void *reader = nullptr);

    // Whether a group (by id; parents maps each group id to its parent's, 0
    // the top level) would land in itself: it names itself or one of its own
    // members as its parent.
    static bool nestsInItself(const QMap<int, int> &parents, int group);
};

using CPsdLayerTool = CPsdLayerUtil;
