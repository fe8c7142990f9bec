// Selection tracking on the window side: forwards to the selection controller
// (the selection change reaction, the selection queries and the object
// notices that follow a selection), and the panels' relays.

#include "mainwindow/KVMainWindowPrivate.h"

#include "canvas/SelectionController.h"

// The controller pointer is used without a null test, here and in the other forwarders, so
// d->canvas.selection must be set before any of them is called.
CKVRootObject *CKVMainWindow::getSelectedObject()
{
    return d->canvas.selection->getSelectedObject();
}

bool CKVMainWindow::isSvgType()
{
    return d->canvas.selection->isSvgType();
}

// Tests the object passed in; the overload without an argument leaves the choice of object to the
// controller.
bool CKVMainWindow::isSvgType(CKVRootObject *pObj)
{
    return d->canvas.selection->isSvgType(pObj);
}

CKVRootObject *CKVMainWindow::getRootObject()
{
    return d->canvas.selection->getRootObject();
}

int CKVMainWindow::getSelectedItemCount()
{
    return d->canvas.selection->getSelectedItemCount();
}

int CKVMainWindow::getSelectedItemCountForStyle()
{
    return d->canvas.selection->getSelectedItemCountForStyle();
}

bool CKVMainWindow::canDeleteSelection()
{
    return d->canvas.selection->canDeleteSelection();
}

QString CKVMainWindow::getSelectedObjectIds()
{
    return d->canvas.selection->getSelectedObjectIds();
}

// The id is used as the object key. This lookup goes to the window's own findObjectByKey and does
// not involve the selection controller.
CKVRootObject *CKVMainWindow::findObjectById(const QString &id)
{
    return findObjectByKey(id);
}

// Signals the controller emits in response come back as the window's own, through the connections
// made in CKVMainWindowSelectionHost::attach.
void CKVMainWindow::onSelectedObjectsChanged(const QList<CKVRootObject *> &selected)
{
    d->canvas.selection->onSelectedObjectsChanged(selected);
}

void CKVMainWindow::updateGroupRightAdjust()
{
    d->canvas.selection->updateGroupRightAdjust();
}

void CKVMainWindow::notifyObjectPosition(CKVRootObject *obj)
{
    d->canvas.selection->notifyObjectPosition(obj);
}

// The unnamed third argument is dropped: the controller gets the property code and the object.
void CKVMainWindow::onObjectPropertyChanged(int propertyCode, CKVRootObject *obj, int)
{
    d->canvas.selection->onObjectPropertyChanged(propertyCode, obj);
}

// Ends in the same controller call as onSvgElementEvent, so calling both for one event would
// handle it twice.
void CKVMainWindow::elementNotice(int type, QVariantMap params)
{
    d->canvas.selection->onSvgElementEvent(type, params);
}

void CKVMainWindow::onSvgElementEvent(int type, QVariantMap params)
{
    d->canvas.selection->onSvgElementEvent(type, params);
}

// A plain relay: it emits at once, keeps no copy and does not ask the controller.
void CKVMainWindow::notifyAttributes(const QVariantMap &attribute)
{
    emit meAttributes(attribute);
}

void CKVMainWindow::doNotifyVectorShapeFill(int type, const QVariantMap &params)
{
    emit meVectorShapeFill(type, params);
}
