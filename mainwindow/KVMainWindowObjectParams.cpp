// The panels' records of the selected object: the window's members forward to
// the shape controller and the object-parameter controller (objects/).

#include "mainwindow/KVMainWindowPrivate.h"

#include "objects/ObjectParamsController.h"
#include "objects/ShapeController.h"

QVariantMap CKVMainWindow::getShapeParam()
{
    return d->shapes->getShapeParam();
}

QVariantMap CKVMainWindow::getTextParam()
{
    return d->objectParams->getTextParam();
}

QVariantMap CKVMainWindow::getArttextParam()
{
    return d->objectParams->getArttextParam();
}

void CKVMainWindow::refreshShadowState(CKVRootObject *obj)
{
    d->objectParams->refreshShadowState(obj);
}
