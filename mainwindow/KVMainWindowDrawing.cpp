// The drawing tools on the window side: forwards to the drawing controller
// (art pen, smart pen, sign, shape and Bezier tools, the motion-path line and
// the merge of freehand strokes).

#include "mainwindow/KVMainWindowPrivate.h"

#include "canvas/DrawingController.h"

// Needs no drawing controller instance, because the function it calls is static. The other
// functions here use d->canvas.drawing and can run only once that has been set.
bool CKVMainWindow::takesActiveAction(CKVRootObject *obj)
{
    return CDrawingController::takesActiveAction(obj);
}

void CKVMainWindow::selectPenArtPenType(int nType)
{
    d->canvas.drawing->selectPenArtPenType(nType);
}

bool CKVMainWindow::selectArtPenImage(const QString &path, double stampscale, int stampopacity)
{
    return d->canvas.drawing->selectArtPenImage(path, stampscale, stampopacity);
}

CKVRootObject *CKVMainWindow::createArtPenImages(const QString &path, const QString &baseName)
{
    return d->canvas.drawing->createArtPenImages(path, baseName);
}

// Runs the same creation as createArtPenImages and reduces the pointer to a bool: a null object
// gives false, anything else true. It is not a test to make beforehand, since calling both
// functions asks the controller to create twice.
bool CKVMainWindow::addArtPenStampObject(const QString &path, const QString &baseName)
{
    return d->canvas.drawing->createArtPenImages(path, baseName) != nullptr;
}

bool CKVMainWindow::setStampLayout(const QString &mode)
{
    return d->canvas.drawing->setStampLayout(mode);
}

void CKVMainWindow::doSelectSmartPen()
{
    d->canvas.drawing->doSelectSmartPen();
}

void CKVMainWindow::doSelectShapeTool()
{
    d->canvas.drawing->doSelectShapeTool();
}

QVariantMap CKVMainWindow::doSelectSign()
{
    return d->canvas.drawing->doSelectSign();
}

void CKVMainWindow::selectBezierPen()
{
    d->canvas.drawing->selectBezierPen();
}

void CKVMainWindow::quitBezierPenIfNeeded()
{
    d->canvas.drawing->quitBezierPenIfNeeded();
}

void CKVMainWindow::drawLineForPath()
{
    d->canvas.drawing->drawLineForPath();
}

void CKVMainWindow::onObjectCreatedByCallback(CKVRootObject *object)
{
    d->canvas.drawing->onObjectCreatedByCallback(object);
}

// Accepts the longer callback signature and drops the int and the user pointer. It ends in the
// same controller function as onObjectCreatedByCallback, so one new object should be reported
// through just one of the two.
void CKVMainWindow::objectCreatedByCallback(CKVRootObject *obj, int, void *)
{
    d->canvas.drawing->onObjectCreatedByCallback(obj);
}

void CKVMainWindow::shapeCreated(CKVRootObject *shape)
{
    d->canvas.drawing->shapeCreated(shape);
}

bool CKVMainWindow::mergeRecentStrokes(CKVRootObject *object, int minimum)
{
    return d->canvas.drawing->mergeRecentStrokes(object, minimum);
}
