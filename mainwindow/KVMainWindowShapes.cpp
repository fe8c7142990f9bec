// The shape panel's parameter map: the window's members forward to the shape
// controller (objects/ShapeController.h).

#include "mainwindow/KVMainWindowPrivate.h"

#include "objects/ShapeController.h"

void CKVMainWindow::applyShapePenWidthDefaults(int width)
{
    d->shapes->applyShapePenWidthDefaults(width);
}

void CKVMainWindow::applyLinePenWidthDefaults(int width)
{
    d->shapes->applyLinePenWidthDefaults(width);
}

void CKVMainWindow::setShapeParam(const QVariantMap &params)
{
    d->shapes->setShapeParam(params);
}
