// SVG files as page objects (the SVG object controller) and a selection from
// a shape's outline (the pixel selection controller).

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowSvgHost.h"

#include "canvas/PixelSelectionController.h"
#include "objects/SvgObjectController.h"

int CKVMainWindow::loadSvgObject(const QString &path, bool bInsert, const QString &objectType,
                                 const QString &fromType, const QString &baseName)
{
    return CKVMainWindowSvgHost::controllerOf(this)->loadSvgObject(path, bInsert, objectType, fromType, baseName);
}

void CKVMainWindow::doLoadSvg(const QString &strFileName, const QString &fromType, const QString &strObjectType,
                              const QString &strBaseName)
{
    CKVMainWindowSvgHost::controllerOf(this)->doLoadSvg(strFileName, fromType, strObjectType, strBaseName);
}

void CKVMainWindow::createSelectionByShapeOrBezierpen(bool bCreateMask)
{
    d->canvas.pixelSelection->createSelectionByShapeOrBezierpen(bCreateMask);
}
