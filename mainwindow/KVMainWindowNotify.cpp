// The framework's notifications (IFrameworkNotify): forwards to the
// notification controller, which the window's private part holds.

#include "mainwindow/KVMainWindowPrivate.h"

#include "app/FrameworkNotifyController.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/WorkAreaController.h"

bool CKVMainWindow::notify(int code, int param, void *data, int extra)
{
    // All four arguments go on untouched. What data points to depends on the code, so this layer
    // must not interpret it, and the controller's answer is returned as it is.
    return d->notifier->notify(code, param, data, extra);
}

void CKVMainWindow::selectionChanged(QList<CKVRootObject *> objects)
{
    d->notifier->selectionChanged(objects);
}

void CKVMainWindow::refreshRulers()
{
    d->notifier->refreshRulers();
}

// The framework's leading integer is dropped, as the controller takes only the object and the
// kind. The unnamed parameters in the methods below are left out in the same way.
void CKVMainWindow::arrangeObject(int, CKVRootObject *obj, int kind)
{
    d->notifier->arrangeObject(obj, kind);
}

QGraphicsView *CKVMainWindow::currentView()
{
    // The view is the work area's to give, so this call does not go through the notifier.
    return d->workArea->currentView();
}

void CKVMainWindow::objectAdded(CKVRootObject *obj, int, void *)
{
    d->notifier->objectAdded(obj);
}

void CKVMainWindow::layerListChanged(int)
{
    d->notifier->layerListChanged();
}

void CKVMainWindow::objectListChanged(CKVRootObject *)
{
    d->notifier->objectListChanged();
}

void CKVMainWindow::refreshLayerList()
{
    d->notifier->refreshLayerList();
}

QString CKVMainWindow::translate(QString id, QString def)
{
    return d->notifier->translate(id, def);
}

void CKVMainWindow::editObject(int, CKVRootObject *obj)
{
    d->notifier->editObject(obj);
}

// Ends in the same controller call as refreshLayerList(), so the two names are interchangeable.
void CKVMainWindow::refreshLayers()
{
    d->notifier->refreshLayerList();
}

void CKVMainWindow::objectPropertyNotice(CBaseObject *item, int propertyId, QString text)
{
    d->notifier->objectPropertyNotice(item, propertyId, text);
}

void CKVMainWindow::thumbnailNotice(int, int code, QString)
{
    // Only the code is passed on; the first integer and the text are dropped.
    d->notifier->thumbnailNotice(code);
}

CKVRootObject *CKVMainWindow::findObjectByKey(const QString &key)
{
    return d->notifier->findObjectByKey(key);
}
