// Layer masks, masks made from nothing, clip masks and the mask edit mode.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "canvas/KVGraphicsView.h"
#include "document/LayerListController.h"
#include "imaging/KvWarpUIControl.h"
#include "util/KVLog.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QWidget>

namespace {

// A mask stands for the layer it masks.
CKVRootObject *bodyOf(CKVRootObject *obj)
{
    return obj && obj->isMaskObject() ? obj->bodyObject() : obj;
}

} // namespace

int CKVMainWindow::getGroupDepth(CKVRootObject *obj, int depth)
{
    return CLayerListController::getGroupDepth(obj, depth);
}

int CKVMainWindow::getMaxGroupDepth(const QList<CKVRootObject *> &objects)
{
    return CLayerListController::getMaxGroupDepth(objects);
}

void CKVMainWindow::addMask(int srcIndex, int iMaskObjType, int targetIndex)
{
    d->layerList->addMask(srcIndex, iMaskObjType, targetIndex);
}

void CKVMainWindow::removeMask(int srcIndex, int maskType)
{
    d->layerList->removeMask(srcIndex, maskType);
}

bool CKVMainWindow::maskInvert(int srcIndex, int maskType)
{
    return d->layerList->maskInvert(srcIndex, maskType);
}

void CKVMainWindow::setEnableMask(int srcIndex, int maskType, bool enableMask)
{
    d->layerList->setEnableMask(srcIndex, maskType, enableMask);
}

void CKVMainWindow::setMaskInvertk(int srcIndex, int maskType, bool invert)
{
    d->layerList->setMaskInvertk(srcIndex, maskType, invert);
}

void CKVMainWindow::enterMaskEditMode(int srcIndex, int maskType)
{
    d->layerList->enterMaskEditMode(srcIndex, maskType);
}

void CKVMainWindow::exitMaskEditMode(int srcIndex)
{
    d->layerList->exitMaskEditMode(srcIndex);
}

void CKVMainWindow::setMaskSelectState(int srcIndex, int state)
{
    d->layerList->setMaskSelectState(srcIndex, state);
}

void CKVMainWindow::doMoveoutObjMask(int srcIndex, int targetIndex, int curMouseIndex, bool bMove2Group)
{
    d->layerList->doMoveoutObjMask(srcIndex, targetIndex, curMouseIndex, bMove2Group);
}

void CKVMainWindow::doMoveObj2Group(int from, int to, int curMouseIndex, bool bMove2Group)
{
    d->layerList->doMoveObj2Group(from, to, curMouseIndex, bMove2Group);
}

void CKVMainWindow::applyMask(const QString &strObjId, int maskType)
{
    if (maskType < 0 || maskType > 1)
        return;
    if (CKVRootObject *obj = findObjectById(strObjId))
        obj->maskToAlphaChannel(1 << maskType);
}

void CKVMainWindow::addMaskImage(CKVRootObject *pObj, const QString &filePath)
{
    if (IKvPage *page = getCurrentPage())
        page->addMaskImage(pObj, filePath);
}

void CKVMainWindow::createMask(const QString &maskType, const QString &closeQmlName)
{
    closeDialog(closeQmlName, QVariantMap());
    IKvPage *page = getCurrentPage();
    if (!page)
        return;
    if (CKvWarpUIControl *warp = d->services.warpControl; warp && warp->isWarpMode()) {
        if (warp->isSpaceMoving())
            return;
        warp->closeWarp(false, true);
    }
    CKVRootObject *obj = bodyOf(page->getSelectedObjects().value(0));
    if (!obj)
        return;
    const bool hasPixelMask = obj->getMaskObject(MASK_PIXEL) != nullptr;
    if (hasPixelMask
        && showMessage(trText("IDS_SETUP_MSG_TITLE", "Message"), trText("IDS_QUESTION_REPLACE_MASK_PIXEL", ""),
                       QStringLiteral("YESNO"), QStringLiteral("INFO"))
               == 1)
        return;
    if (maskType == QLatin1String("blank") || maskType == QLatin1String("homomorphic")) {
        IFramework *framework = d->services.framework;
        if (framework)
            framework->beginUndoGroup(QStringLiteral("IDS_LABEL_ADD_MASK"));
        if (hasPixelMask)
            obj->deleteMaskObject(MASK_PIXEL);
        if (page->createMask(obj, maskType))
            obj->setMaskSelectState(MASK_SELECT_PIXEL_MASK, true);
        if (framework)
            framework->endUndoGroup();
        refreshLayerList();
    } else if (maskType == QLatin1String("ai_main_body")) {
        showDialog(QStringLiteral("KvOnlineCutoutAnimation.qml"), QString(), true, 0, 0, width(), height(), true);
        doOnlineCutout();
        d->records.onlineProcessKind = maskType;
    } else if (maskType == QLatin1String("ai_sky_seg")) {
        d->records.onlineProcessKind = maskType;
        showDialog(QStringLiteral("KvOnlineCutoutAnimation.qml"), QString(), true, 0, 0, width(), height(), true);
        doSplitTheSky();
    }
}

QString CKVMainWindow::onlineProcessKind() const
{
    return d->records.onlineProcessKind;
}

// Seam `CKVMainWindow::doSplitTheSky`, for AI painting: the online sky segmentation logs "not
// available yet".
void CKVMainWindow::doSplitTheSky()
{
    writeLog(QStringLiteral("sky segmentation: online processing is not available yet"));
}

bool CKVMainWindow::canSetToBeClipMask()
{
    IKvPage *page = getCurrentPage();
    CKVRootObject *obj = page ? bodyOf(getSelectedObject()) : nullptr;
    return obj && page->canBeClipMask(obj);
}

bool CKVMainWindow::setObjToClipMask()
{
    IKvPage *page = getCurrentPage();
    if (!page)
        return false;
    if (d->services.warpControl)
        d->services.warpControl->checkAndCloseWarp(false, true);
    if (CKVRootObject *obj = getSelectedObject())
        page->makeClipMask(obj, true);
    refreshLayerList();
    return true;
}

bool CKVMainWindow::unsetObjToClipMask()
{
    IKvPage *page = getCurrentPage();
    if (!page)
        return false;
    if (d->services.warpControl)
        d->services.warpControl->checkAndCloseWarp(false, true);
    if (CKVRootObject *obj = getSelectedObject())
        page->releaseClipMask(obj);
    refreshLayerList();
    return true;
}

void CKVMainWindow::setParamForEditMaskObject(const QVariantMap &param)
{
    if (IKvPage *page = getCurrentPage())
        page->editMaskParams(param);
}

void CKVMainWindow::upLayerMaskEditDisplayMode(int index)
{
    if (IKvPage *page = getCurrentPage())
        page->editMaskParams({{QStringLiteral("mask_show_mode"), index}});
    emit notifyUpLayerMaskEditDisplayMode(index);
}

bool CKVMainWindow::isMaskPanel()
{
    // The dimming panel belongs to the canvas cutter, which has none yet.
    return false;
}

void CKVMainWindow::setLayerMaskEditMode(QGraphicsView *view, bool on)
{
    IFramework *framework = d->services.framework;
    const int code = framework ? framework->getOperationCode() : 0;
    if (code == OP_BRUSH || code == OP_ERASER)
        on = false;
    if (auto *canvas = qobject_cast<CKVGraphicsView *>(view))
        canvas->resetDocumentMode(on ? 1 : 0);
}
