/*
 * Copies the properties of PSD layer and group records onto framework objects. Ordinary and
 * adjustment layers share applyLayer, while groups take most of theirs from an optional settings
 * block; all of them end in applyBlendAndStyle. The layer and group calls take the attached data
 * out of the record and free it, so each record should be applied once. nestsInItself stands apart
 * and checks a table of group parents for loops.
 */
#include "framework/PsdLayerUtil.h"

#include "framework/KVRootObject.h"
#include "framework/ObjectTypes.h"

#include <QSet>

#include <memory>

namespace {

// 0-255 as the layer records hold it (0 is read as fully opaque) to percent.
int opacityPercent(qint64 opacity)
{
    if (opacity <= 0 || opacity > 255)
        opacity = 255;
    // Adding 127 rounds to the nearest percent instead of down: 128 gives 50 and 254 gives 100. An
    // opacity of 1 gives 0.
    return int((opacity * 100 + 127) / 255);
}

void applyBlendAndStyle(CKVRootObject *object, const QString &blendMode, const PsdAttached *attached)
{
    // The attached blend mode wins over the record's. If both are empty, the object keeps the one
    // it has.
    const QString blend = attached && !attached->blendMode.isEmpty() ? attached->blendMode : blendMode;
    if (!blend.isEmpty())
        object->setOtherParams(QLatin1String(OtherParam::OrgBlendMode), blend);
    if (attached && !attached->layerStyleData.isEmpty())
        object->setOtherParams(QLatin1String(OtherParam::LayerStyleData), attached->layerStyleData);
}

// Name, visibility, opacity, lock, blend mode and style of a layer record.
void applyLayer(CKVRootObject *object, const PsdLayerData &record, const PsdAttached *attached)
{
    if (!record.name.isEmpty())
        object->setOtherParams(QLatin1String(OtherParam::ObjectName), record.name);
    object->setVisible(record.visible, false);
    object->setOpacity(opacityPercent(record.opacity));
    // Only ever locks: an object that is already locked stays so when the record is not.
    if (record.locked)
        object->setLocked(true, false, false);
    applyBlendAndStyle(object, record.blendMode, attached);
}

} // namespace

bool CPsdLayerUtil::setPsdLayerInfo(CKVRootObject *object, PsdLayerData *record, void *)
{
    if (!object || !record)
        return false;
    const std::unique_ptr<PsdAttached> attached(record->attachedData.release());
    applyLayer(object, *record, attached.get());
    return true;
}

bool CPsdLayerUtil::setPsdGroupInfo(CKVRootObject *group, PsdGroupData *record, void *)
{
    if (!group || !record)
        return false;
    if (!record->name.isEmpty())
        group->setOtherParams(QLatin1String(OtherParam::ObjectName), record->name);
    const std::unique_ptr<PsdAttached> settings(record->settings.release());
    // Without settings only the name is applied, and the call still succeeds.
    if (settings) {
        group->setVisible(settings->visible, false);
        group->setOpacity(opacityPercent(settings->opacity));
        group->setOtherParams(QLatin1String(OtherParam::Expanded), settings->expanded);
        applyBlendAndStyle(group, QString(), settings.get());
    }
    return true;
}

bool CPsdLayerUtil::setPsdAdjustLayerInfo(CKVRootObject *effectLayer, PsdLayerData *record, void *)
{
    if (!effectLayer || !record)
        return false;
    // Borrowed with get(), not released, because the parameters are read from it next; the record
    // keeps its attached data.
    applyLayer(effectLayer, *record, record->attachedData.get());
    const QString params = record->attachedData ? record->attachedData->effectLayerParams : QString();
    // False here means no effect parameters were found; the name, visibility and other layer
    // properties have already been applied.
    if (params.isEmpty())
        return false;
    effectLayer->setOtherParams(QLatin1String(OtherParam::EffectLayerParams), params);
    return true;
}

bool CPsdLayerUtil::nestsInItself(const QMap<int, int> &parents, int group)
{
    // A loop higher up that does not pass through the group leaves it free.
    QSet<int> seen;
    // Climbs from parent to parent until an id of 0 or less, which a missing entry also gives.
    // With 1 under 2 and 2 under 1, group 1 goes to 2, then 1, and returns true. Group 3 under 1
    // visits 1 and 2, meets 1 again and returns false; without the seen set it would never stop.
    for (int k = parents.value(group, 0); k > 0 && !seen.contains(k); k = parents.value(k, 0)) {
        if (k == group)
            return true;
        seen.insert(k);
    }
    return false;
}
