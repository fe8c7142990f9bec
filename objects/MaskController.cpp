/*
 * Checks mask requests and passes them to the current page, to the object or to the host, keeping
 * only the last online kind in m_onlineProcessKind. createMask either makes the mask here inside
 * one undo group, or starts an online job and records its kind. The clip mask calls end the warp
 * before they change the page and refresh the layer list afterwards.
 */
#include "objects/MaskController.h"

#include "objects/MaskHost.h"
#include "objects/ObjectTexts.h"
#include "util/KVLog.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

namespace {

// A mask stands for the layer it masks.
CKVRootObject *maskedBodyOf(CKVRootObject *obj)
{
    // Null comes back as null, so callers need to test only the result.
    return obj && obj->isMaskObject() ? obj->bodyObject() : obj;
}

} // namespace

CMaskController::CMaskController(IMaskHost *host)
    : m_host(host)
{
}

void CMaskController::applyMask(const QString &objId, int maskType)
{
    // maskType is used below as a bit position: 0 gives flag 1 and 1 gives flag 2. This check
    // keeps out other flags and a negative shift.
    if (maskType < 0 || maskType > 1)
        return;
    if (CKVRootObject *obj = m_host->findObjectById(objId))
        obj->maskToAlphaChannel(1 << maskType);
}

void CMaskController::addMaskImage(CKVRootObject *obj, const QString &filePath)
{
    if (IKvPage *page = m_host->currentPage())
        page->addMaskImage(obj, filePath);
}

void CMaskController::createMask(const QString &maskType, const QString &closeQmlName)
{
    // The dialog closes first, so it goes away even when a later check stops the mask.
    m_host->closeDialog(closeQmlName);
    IKvPage *page = m_host->currentPage();
    if (!page)
        return;
    if (!m_host->leaveWarpForMask())
        return;
    // Only the first selected object counts; value(0) gives null for an empty selection.
    CKVRootObject *obj = maskedBodyOf(page->getSelectedObjects().value(0));
    if (!obj)
        return;
    const bool hasPixelMask = obj->getMaskObject(MASK_PIXEL) != nullptr;
    // The question comes before the kind is looked at, so the online kinds ask it too.
    if (hasPixelMask
        && m_host->askYesNo(objectText("IDS_SETUP_MSG_TITLE", "Message"),
                            objectText("IDS_QUESTION_REPLACE_MASK_PIXEL", ""))
               == 1)
        return;
    if (maskType == QLatin1String("blank") || maskType == QLatin1String("homomorphic")) {
        IFramework *framework = m_host->framework();
        // Deleting the old mask, making the new one and selecting it undo as one step. Nothing
        // between here and endUndoGroup may return early, or the group would stay open.
        if (framework)
            framework->beginUndoGroup(QStringLiteral("IDS_LABEL_ADD_MASK"));
        if (hasPixelMask)
            obj->deleteMaskObject(MASK_PIXEL);
        if (page->createMask(obj, maskType))
            obj->setMaskSelectState(MASK_SELECT_PIXEL_MASK, true);
        if (framework)
            framework->endUndoGroup();
        m_host->refreshLayerList();
    } else if (maskType == QLatin1String("ai_main_body")) {
        m_host->showOnlineAnimation();
        m_host->startOnlineCutout();
        m_onlineProcessKind = maskType;
    } else if (maskType == QLatin1String("ai_sky_seg")) {
        m_onlineProcessKind = maskType;
        m_host->showOnlineAnimation();
        m_host->startSkySplit();
    }
}

bool CMaskController::canSetToBeClipMask()
{
    IKvPage *page = m_host->currentPage();
    CKVRootObject *obj = page ? maskedBodyOf(m_host->selectedObject()) : nullptr;
    return obj && page->canBeClipMask(obj);
}

bool CMaskController::setObjToClipMask()
{
    IKvPage *page = m_host->currentPage();
    if (!page)
        return false;
    m_host->closeWarpIfOn();
    if (CKVRootObject *obj = m_host->selectedObject())
        page->makeClipMask(obj, true);
    m_host->refreshLayerList();
    // True means that there was a page, not that a clip mask was made: without a selected object
    // only the warp and the layer list are touched.
    return true;
}

bool CMaskController::unsetObjToClipMask()
{
    IKvPage *page = m_host->currentPage();
    if (!page)
        return false;
    m_host->closeWarpIfOn();
    if (CKVRootObject *obj = m_host->selectedObject())
        page->releaseClipMask(obj);
    m_host->refreshLayerList();
    return true;
}

void CMaskController::setParamForEditMaskObject(const QVariantMap &param)
{
    if (IKvPage *page = m_host->currentPage())
        page->editMaskParams(param);
}

void CMaskController::upLayerMaskEditDisplayMode(int index)
{
    if (IKvPage *page = m_host->currentPage())
        page->editMaskParams({{QStringLiteral("mask_show_mode"), index}});
    m_host->maskEditDisplayModeChanged(index);
}

void CMaskController::setLayerMaskEditMode(QGraphicsView *view, bool on)
{
    IFramework *framework = m_host->framework();
    const int code = framework ? framework->getOperationCode() : 0;
    // These two tools can only turn the mode off; a request for off passes through unchanged.
    if (code == OP_BRUSH || code == OP_ERASER)
        on = false;
    m_host->setCanvasMaskEditMode(view, on);
}
