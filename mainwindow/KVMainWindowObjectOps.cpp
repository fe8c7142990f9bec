// What page objects and the framework ask the window to do on their behalf:
// the window's members forward to the object-operation controller
// (objects/ObjectOpsController.h).

#include "mainwindow/KVMainWindowPrivate.h"

#include "objects/ObjectOpsController.h"

QByteArray CKVMainWindow::polygonPropertyBytes(const QList<QPoint> &points, float angle, QRectF *bounds)
{
    return CObjectOpsController::polygonPropertyBytes(points, angle, bounds);
}

void CKVMainWindow::objectOperation(CKVRootObject *obj, QString name, QVariantMap params)
{
    d->objectOps->objectOperation(obj, name, params);
}

CKVRootObject *CKVMainWindow::alignReferenceObject()
{
    return d->objectOps->alignReferenceObject();
}

