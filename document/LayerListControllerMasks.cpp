// CLayerListController: masks, mask editing and clip masks.

#include "document/LayerListController.h"

#include "document/LayerListModel.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/LayerNameManager.h>
#include <framework/ObjectTypes.h>

#include <QGraphicsItem>
#include <QMetaObject>
#include <QWidget>

namespace {

// Callers give 0 for the pixel mask; any other number, -1 included, ends up as the vector mask.
int kindOf(int maskType)
{
    return maskType == 0 ? MASK_PIXEL : MASK_VECTOR;
}

// Looks a role up by its name and reads it through the model. An unknown name gives id 0, which
// lies below the model's own roles, so data() returns an invalid value and the flag reads false. A
// row outside the list reads false as well.
bool roleFlag(CLayerListModel *model, int row, const char *role)
{
    const int id = model->roleIds().value(QString::fromLatin1(role)).toInt();
    return model->data(row, id).toBool();
}

} // namespace

// Decides by the object's type number alone; masks the layer already has play no part. A row
// without a layer gives false.
bool CLayerListController::canSetToMask(int layerIndex)
{
    CKVRootObject *obj = m_layerModel->getLayerObject(layerIndex);
    if (!obj)
        return false;
    switch (obj->GetType()) {
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 10211:
    case 11500:
    case 13002:
        return true;
    default:
        return false;
    }
}

// Types 0 and 1 turn the source layer itself into a mask of the target, while 2 and 3 only carry
// over the pixel or vector mask the source already has. A layer can't mask itself, so equal rows
// are refused along with rows that hold no layer, before the undo group is opened.
void CLayerListController::addMask(int srcIndex, int iMaskObjType, int targetIndex)
{
    CKVRootObject *source = m_layerModel->getLayerObject(srcIndex);
    CKVRootObject *target = m_layerModel->getLayerObject(targetIndex);
    IFramework *framework = GetFramework();
    if (iMaskObjType < 0 || iMaskObjType > 3 || !source || !target || !framework || source == target)
        return;
    // Must come before anything is pushed: it notes the selected layers for undo and then, because
    // of the true, empties the selection.
    setBeforeCmdList(true);
    framework->beginUndoGroup(QStringLiteral("IDS_LABEL_ADD_MASK"));
    const bool picture = source->GetType() == OT_IMAGE;
    // True when the target already has a mask of the kind the source counts as: pixel for a
    // picture, vector for anything else. A picture dropped on a target with only a vector mask
    // gives false, so that mask isn't marked for replacement. Only the branch that uses the whole
    // source layer reads this.
    const bool replace = (target->getMaskObject(MASK_PIXEL) && picture) || (target->getMaskObject(MASK_VECTOR) && !picture);
    if (iMaskObjType == 2 || iMaskObjType == 3) {
        const int kind = iMaskObjType == 2 ? MASK_PIXEL : MASK_VECTOR;
        // The pointer is fetched before the mask is taken off the source and is still used
        // afterwards, so this relies on the mask object outliving deleteMaskObject.
        if (CKVRootObject *mask = source->getMaskObject(kind)) {
            source->deleteMaskObject(kind);
            source->doSelected(false, false);
            target->addMaskObject(mask, true, true);
        }
        target->setMaskSelectState(kind == MASK_PIXEL ? MASK_SELECT_PIXEL_MASK : MASK_SELECT_VECTOR_MASK, true);
    } else {
        // A layer with masks of its own keeps its masked look.
        if (source->getMaskObject(MASK_PIXEL) || source->getMaskObject(MASK_VECTOR))
            source->maskToAlphaChannel(3);
        target->addMaskObject(source, replace, true);
        target->setMaskSelectState(MASK_SELECT_PIXEL_MASK, true);
    }
    // The group is closed first because setAfterCmdList records the command on top of the undo
    // stack, and the source leaves m_selected before that so its key isn't stored in the selection
    // that redo brings back.
    framework->endUndoGroup();
    m_selected.removeAll(source);
    setAfterCmdList();
    updateAllLayers();
}

// Drags the selected mask out of its layer and drops it as a layer of its own. targetIndex is a
// gap between rows, so it may equal the row count; curMouseIndex is the row under the mouse, or
// negative when there is none.
void CLayerListController::doMoveoutObjMask(int srcIndex, int targetIndex, int curMouseIndex, bool bMove2Group)
{
    IKvPage *page = livePage();
    CKVRootObject *layer = m_layerModel->getLayerObject(srcIndex);
    IFramework *framework = GetFramework();
    const int rows = m_layerModel->rowCount();
    if (!page || !layer || !framework || targetIndex < 0 || targetIndex > rows || curMouseIndex >= rows)
        return;
    // The mask to move isn't passed in: it is the one whose thumbnail is selected on the source
    // row. With neither selected nothing happens, and no undo group has been opened yet.
    int kind = -1;
    if (roleFlag(m_layerModel, srcIndex, "obj_mask_vector_selected"))
        kind = MASK_VECTOR;
    else if (roleFlag(m_layerModel, srcIndex, "obj_mask_pixel_selected"))
        kind = MASK_PIXEL;
    if (kind < 0)
        return;
    // The drop place, read before the rows change.
    CKVRootObject *target = nullptr;
    CKVRootObject *anchor = nullptr;
    CKVRootObject *hovered = curMouseIndex >= 0 ? m_layerModel->getLayerObject(curMouseIndex) : nullptr;
    // Off the rows the drop goes to the top level: target stays null, and the row above the gap is
    // followed up to its outermost parent, so a gap below a group's member lands beside the whole
    // group.
    if (curMouseIndex < 0) {
        anchor = targetIndex > 0 ? m_layerModel->getLayerObject(targetIndex - 1) : nullptr;
        while (anchor && anchor->parentObject())
            anchor = anchor->parentObject();
    } else if (hovered && hovered->GetType() == OT_GROUP && bMove2Group) {
        // Dropped into the group itself, with no neighbour to lie next to.
        target = hovered;
    } else if (hovered && hovered->GetType() == OT_GROUP) {
        target = hovered->parentObject();
        // Beside a group, the mouse row and the gap tell above from below. For a group in row 4,
        // gap 4 takes row 3 as the neighbour, while gap 5 takes the group itself.
        anchor = m_layerModel->getLayerObject(curMouseIndex >= targetIndex ? curMouseIndex - 1 : curMouseIndex);
    } else {
        anchor = targetIndex > 0 ? m_layerModel->getLayerObject(targetIndex - 1) : nullptr;
        target = anchor ? anchor->parentObject() : nullptr;
    }
    // The neighbour only counts if it has the same parent as the drop place. The row above may be
    // a member of some other open group, and then no neighbour is given.
    if (anchor && anchor->parentObject() != target)
        anchor = nullptr;

    setBeforeCmdList(false);
    m_updating = true;
    framework->beginUndoGroup(QStringLiteral("IDS_LABEL_MOVE_MASK"));
    CKVRootObject *moved = layer;
    CKVRootObject *madeLayer = nullptr;
    if (CKVRootObject *mask = layer->getMaskObject(kind)) {
        // The mask leaves its layer and becomes a picture layer of its own,
        // lying where the masked layer lies.
        QImage picture;
        // The rectangle, picture and name are all read while the mask still belongs to its layer;
        // removeMaskObject below takes it away.
        const QRectF rect = mask->getClientRect();
        mask->getImageCache(picture, rect, 0, 1.0);
        QString name = mask->getOtherParams(QStringLiteral("object_name")).toString();
        if (name.isEmpty())
            name = CLayerNameManager::getNewBlankImageName(page);
        layer->removeMaskObject(kind, true);
        madeLayer = picture.isNull() ? nullptr : framework->createImageObject(OT_IMAGE, picture, -1, true, page);
        if (madeLayer) {
            madeLayer->setOtherParams(QStringLiteral("object_name"), name);
            QGraphicsItem *body = layer->GetGraphicsItemPtr();
            // The rectangle is in the masked layer's own coordinates, so its corner is mapped
            // through that layer's item to find the place in the scene. Without an item the corner
            // is used as it is. The rotation is copied separately below.
            const QPointF at = body ? body->mapToScene(rect.topLeft()) : rect.topLeft();
            if (page->addObject(madeLayer, at, true, false)) {
                if (QGraphicsItem *item = madeLayer->GetGraphicsItemPtr())
                    item->setRotation(body ? body->rotation() : 0);
                moved = madeLayer;
            } else {
                // The page didn't take the new layer, so it is released here and must not be used
                // again.
                madeLayer->Release();
                madeLayer = nullptr;
            }
        }
    }
    if (moved != layer || !madeLayer)
        page->moveObjectsInStack(target, anchor, {moved}, true, QString(), false);
    // The selection passes from the old layer to the new one before setAfterCmdList, which stores
    // the keys of m_selected as the state that redo restores.
    layer->doSelected(false, false);
    m_selected.removeAll(layer);
    if (madeLayer) {
        madeLayer->doSelected(true, false);
        appendSelected(madeLayer);
    }
    markSelectionChanged();
    framework->endUndoGroup();
    setAfterCmdList();
    m_updating = false;
    updateAllLayers();
}

void CLayerListController::setMaskSelectState(int srcIndex, int state)
{
    CKVRootObject *obj = m_layerModel->getLayerObject(srcIndex);
    if (!obj)
        return;
    obj->setMaskSelectState(state, true);
    markLayerForUpdate(obj);
}

void CLayerListController::setEnableMask(int srcIndex, int maskType, bool enableMask)
{
    CKVRootObject *obj = m_layerModel->getLayerObject(srcIndex);
    m_noPositioning = true;
    if (obj)
        obj->setEnableMaskObject(maskType, enableMask, true);
    markLayerForUpdate(obj);
}

void CLayerListController::removeMask(int srcIndex, int maskType)
{
    CKVRootObject *obj = m_layerModel->getLayerObject(srcIndex);
    m_noPositioning = true;
    if (!obj)
        return;
    obj->removeMaskObject(kindOf(maskType), false);
    updateAllLayers();
}

// False when the layer, its mask record or the mask itself is missing, so doMaskMenuReverse then
// asks for an inverted mask.
bool CLayerListController::maskInvert(int srcIndex, int maskType)
{
    CKVRootObject *obj = m_layerModel->getLayerObject(srcIndex);
    m_noPositioning = true;
    const MaskItem *record = obj ? obj->getMaskItem(kindOf(maskType)) : nullptr;
    return record && record->mask && record->inverted;
}

void CLayerListController::setMaskInvertk(int srcIndex, int maskType, bool invert)
{
    CKVRootObject *obj = m_layerModel->getLayerObject(srcIndex);
    m_noPositioning = true;
    if (obj)
        obj->setInvertMaskObject(kindOf(maskType), invert, true);
    markLayerForUpdate(obj);
}

void CLayerListController::applyMask(int srcIndex, int maskType)
{
    CKVRootObject *obj = m_layerModel->getLayerObject(srcIndex);
    m_noPositioning = true;
    if (!obj)
        return;
    // maskToAlphaChannel wants the bit of a mask kind, not the kind's number, hence the conversion
    // in two steps.
    obj->maskToAlphaChannel(maskKindBit(kindOf(maskType)));
    updateLayerItem(obj);
    updateAllLayers();
}

void CLayerListController::enterMaskEditMode(int srcIndex, int maskType)
{
    IKvPage *page = livePage();
    CKVRootObject *obj = m_layerModel->getLayerObject(srcIndex);
    if (!page || !GetFramework() || !obj)
        return;
    // The signal goes out only when the layer has a mask of this kind and the page has been told
    // to edit it.
    if (CKVRootObject *mask = obj->getMaskObject(kindOf(maskType))) {
        page->beginMaskEdit(mask, srcIndex);
        emit maskEditModeEntered();
    }
}

void CLayerListController::exitMaskEditMode(int srcIndex)
{
    Q_UNUSED(srcIndex)
    IKvPage *page = livePage();
    if (!page || !GetFramework())
        return;
    m_updating = true;
    if (CKVRootObject *mask = page->currentMaskEdit()) {
        // The body is asked for while the edit is still open, because its row has to be refreshed
        // once the edit has ended.
        CKVRootObject *body = mask->bodyObject();
        page->endMaskEdit();
        markLayerForUpdate(body);
    }
    m_updating = false;
}

// The result says only whether there was a page; a row without a layer changes nothing and still
// gives true.
bool CLayerListController::setObjClipMask(int index, bool bClipMask)
{
    IKvPage *page = livePage();
    if (!page)
        return false;
    if (CKVRootObject *obj = m_layerModel->getLayerObject(index)) {
        if (bClipMask)
            page->makeClipMask(obj, true);
        else
            page->releaseClipMask(obj);
    }
    m_noPositioning = true;
    updateAllLayers();
    return true;
}

// The doMaskMenu methods take no arguments and work on what is stored here, so this has to run
// before the menu opens. It is a row number, not a layer, so it holds only as long as the rows
// stay in place.
void CLayerListController::setMaskMenuTarget(int row, int maskType)
{
    m_maskMenuRow = row;
    m_maskMenuType = maskType;
}

void CLayerListController::doMaskMenuRemove()
{
    removeMask(m_maskMenuRow, m_maskMenuType);
}

void CLayerListController::doMaskMenuEdit()
{
    enterMaskEditMode(m_maskMenuRow, m_maskMenuType);
}

void CLayerListController::doMaskMenuReverse()
{
    setMaskInvertk(m_maskMenuRow, m_maskMenuType, !maskInvert(m_maskMenuRow, m_maskMenuType));
}

// For types 0 and 1 the present state comes from the same roles that popupMaskMenu uses to word
// the entry, so the action does what the label said.
void CLayerListController::doMaskMenuEnable()
{
    bool current = true;
    if (m_maskMenuType == 0)
        current = roleFlag(m_layerModel, m_maskMenuRow, "mask_pixel_enable");
    else if (m_maskMenuType == 1)
        current = roleFlag(m_layerModel, m_maskMenuRow, "mask_vector_enable");
    setEnableMask(m_maskMenuRow, m_maskMenuType, !current);
}

void CLayerListController::doMaskMenuApply()
{
    applyMask(m_maskMenuRow, m_maskMenuType);
}
