// Layer masks: the layer list's rows forward to the layer list; masks made
// from nothing, clip masks and the mask edit mode to the mask controller
// (objects/MaskController.h).

#include "mainwindow/KVMainWindowPrivate.h"

#include "document/LayerListController.h"
#include "objects/MaskController.h"

int CKVMainWindow::getGroupDepth(CKVRootObject *obj, int depth)
{
    // Static in the layer list class, as is getMaxGroupDepth, so both work without a layer list in
    // the window.
    return CLayerListController::getGroupDepth(obj, depth);
}

int CKVMainWindow::getMaxGroupDepth(const QList<CKVRootObject *> &objects)
{
    return CLayerListController::getMaxGroupDepth(objects);
}

void CKVMainWindow::addMask(int srcIndex, int iMaskObjType, int targetIndex)
{
    // The row commands from here to doMoveObj2Group name a layer by its row index and use
    // d->layerList unchecked. The list must exist, and an index is only good for the current order
    // of rows, so fetch it again after a move.
    d->layerList->addMask(srcIndex, iMaskObjType, targetIndex);
}

void CKVMainWindow::removeMask(int srcIndex, int maskType)
{
    d->layerList->removeMask(srcIndex, maskType);
}

bool CKVMainWindow::maskInvert(int srcIndex, int maskType)
{
    // Of the row commands, this is the one that reports a result.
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
    // Takes the row alone, whereas enterMaskEditMode also needs the mask type.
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
    // Takes the same kind of arguments in the same order as doMoveoutObjMask, so the compiler will
    // not notice if the two are mixed up.
    d->layerList->doMoveObj2Group(from, to, curMouseIndex, bMove2Group);
}

void CKVMainWindow::applyMask(const QString &strObjId, int maskType)
{
    // From here on the mask controller does the work, and the object is named by its id string. A
    // row index, as used by addMask or removeMask, is not what this expects.
    d->masks->applyMask(strObjId, maskType);
}

void CKVMainWindow::addMaskImage(CKVRootObject *pObj, const QString &filePath)
{
    // Takes the object itself, neither its row nor its id.
    d->masks->addMaskImage(pObj, filePath);
}

void CKVMainWindow::createMask(const QString &maskType, const QString &closeQmlName)
{
    d->masks->createMask(maskType, closeQmlName);
}

QString CKVMainWindow::onlineProcessKind() const
{
    return d->masks->onlineProcessKind();
}

void CKVMainWindow::doSplitTheSky()
{
    // Handled by the online image controller, not by d->masks like its neighbours.
    d->onlineImages->doSplitTheSky();
}

bool CKVMainWindow::canSetToBeClipMask()
{
    // A query with the same receiver as setObjToClipMask, so a menu can ask it first and then run
    // the command, whose bool gives the outcome.
    return d->masks->canSetToBeClipMask();
}

bool CKVMainWindow::setObjToClipMask()
{
    return d->masks->setObjToClipMask();
}

bool CKVMainWindow::unsetObjToClipMask()
{
    return d->masks->unsetObjToClipMask();
}

void CKVMainWindow::setParamForEditMaskObject(const QVariantMap &param)
{
    d->masks->setParamForEditMaskObject(param);
}

void CKVMainWindow::upLayerMaskEditDisplayMode(int index)
{
    d->masks->upLayerMaskEditDisplayMode(index);
}

bool CKVMainWindow::isMaskPanel()
{
    // The dimming panel belongs to the canvas cutter, which has none yet.
    return false;
}

void CKVMainWindow::setLayerMaskEditMode(QGraphicsView *view, bool on)
{
    // The view is passed along with the switch, so the caller decides which view is affected.
    d->masks->setLayerMaskEditMode(view, on);
}
