// Canvas size, image size, crop and rotation of the current page: the
// window's members forward to the canvas-geometry controller.
#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowCanvasHost.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "imaging/CanvasGeometryController.h"
#include "viewer/MainWindow.h"
#include "viewer/PicManager.h"

namespace {

// Made when first used, with the window's side of its hosts (both children of the window).
CCanvasGeometryController *canvasGeometryOf(CKVMainWindow *window, MainWindowGeometryState &state)
{
    // The host has to exist before the controller, whose constructor takes it. The two are tested
    // separately, so a host already in the state is reused and not replaced.
    if (!state.host)
        state.host = new CKVMainWindowCanvasHost(window);
    // The host is passed twice because one object plays two roles for the controller, the page
    // side and the window side.
    if (!state.controller)
        state.controller = new CCanvasGeometryController(state.host, state.host, window);
    return state.controller;
}

} // namespace

// The forwards below go through here, except getTabAddObject and rotateImage, so whichever
// geometry call comes first creates the controller. Creation is not locked, which ties these
// members to one thread.
CCanvasGeometryController *CKVMainWindow::canvasGeometry()
{
    return canvasGeometryOf(this, d->geometry);
}

void CKVMainWindow::adjustCanvasPosAndSize(int xOffset, int yOffset, double widthScale, double heightScale,
                                           int width, int height)
{
    canvasGeometry()->adjustCanvasPosAndSize(xOffset, yOffset, widthScale, heightScale, width, height);
}

// The page-adjust command arrives here through its host. The scales stay in the signature to match
// that host's call, but only the offsets and the final size take effect: 10, 20, 2.0, 2.0, 800,
// 600 reaches the controller as 10, 20, 800, 600.
void CKVMainWindow::adjustCanvasPosAndSizeImpl(int xOffset, int yOffset, double widthScale, double heightScale,
                                               int width, int height)
{
    Q_UNUSED(widthScale)
    Q_UNUSED(heightScale)
    canvasGeometry()->adjustCanvasPosAndSizeImpl(xOffset, yOffset, width, height);
}

void CKVMainWindow::adjustImageSize(double widthScale, double heightScale, int width, int height, int oldratio,
                                    int newratio)
{
    canvasGeometry()->adjustImageSize(widthScale, heightScale, width, height, oldratio, newratio);
}

// Control runs in a loop here: a command calls CKVMainWindowCanvasHost, the host calls this
// member, and this member calls the controller, which uses the same host to reach the page.
void CKVMainWindow::adjustPageSize(double oldWidth, double oldHeight, int newWidth, int newHeight, int oldRatio,
                                   int newRatio)
{
    canvasGeometry()->adjustPageSize(oldWidth, oldHeight, newWidth, newHeight, oldRatio, newRatio);
}

void CKVMainWindow::adjustSliceObject(int width, int height)
{
    canvasGeometry()->adjustSliceObject(width, height);
}

// Takes a QRectF although the commands' host passes a QRect. The conversion loses nothing, so
// whole and fractional rectangles share one path.
void CKVMainWindow::adjustSlicesToCanvas(bool keep, const QRectF &canvas)
{
    canvasGeometry()->adjustSlicesToCanvas(keep, canvas);
}

void CKVMainWindow::restoreSliceObject(const QByteArray &slices)
{
    canvasGeometry()->restoreSliceObject(slices);
}

// The host passes its centre argument as first and its halfSize argument as second. Both are
// points, so exchanging them would still compile.
void CKVMainWindow::setSvgObjectGeometry(CKVRootObject *object, bool redo, const QSizeF &size,
                                         const QPointF &first, const QPointF &second)
{
    canvasGeometry()->setSvgObjectGeometry(object, redo, size, first, second);
}

// Not const, because merely asking for the size may create the controller.
QSizeF CKVMainWindow::getCanvasSize()
{
    return canvasGeometry()->getCanvasSize();
}

QVariantMap CKVMainWindow::getCanvasPara()
{
    return canvasGeometry()->getCanvasPara();
}

void CKVMainWindow::setCutCanvasOriginalSize()
{
    canvasGeometry()->setCutCanvasOriginalSize();
}

void CKVMainWindow::doSetCutterVisable(bool bVisable)
{
    canvasGeometry()->doSetCutterVisable(bVisable);
}

void CKVMainWindow::doUpdateCutterSize(bool bRatio, bool bCenter, int width, int height)
{
    canvasGeometry()->doUpdateCutterSize(bRatio, bCenter, width, height);
}

void CKVMainWindow::doLockCutterScale(bool bLockSize, bool bLockScale)
{
    canvasGeometry()->doLockCutterScale(bLockSize, bLockScale);
}

void CKVMainWindow::doKeepOriginalScale(bool bRatio, bool bCenter, bool bOrigina, int width, int height)
{
    canvasGeometry()->doKeepOriginalScale(bRatio, bCenter, bOrigina, width, height);
}

void CKVMainWindow::doCutCanvas(bool bLockSize, int nWidth, int nHeight)
{
    canvasGeometry()->doCutCanvas(bLockSize, nWidth, nHeight);
}

void CKVMainWindow::doCutCanvasForObject()
{
    canvasGeometry()->doCutCanvasForObject();
}

// As in adjustCanvasPosAndSizeImpl, the scales are accepted for the host's sake and dropped; the
// crop is described by the offsets and the new size alone.
void CKVMainWindow::doCutCanvasImpl(int xOffset, int yOffset, double widthScale, double heightScale, int width,
                                    int height)
{
    Q_UNUSED(widthScale)
    Q_UNUSED(heightScale)
    canvasGeometry()->doCutCanvasImpl(xOffset, yOffset, width, height);
}

void CKVMainWindow::doCutCanvasScale(int oldWidth, int oldHeight, int newWidth, int newHeight)
{
    canvasGeometry()->doCutCanvasScale(oldWidth, oldHeight, newWidth, newHeight);
}

void CKVMainWindow::canvasCropImageScale(float fRate, int width, int height)
{
    canvasGeometry()->canvasCropImageScale(fRate, width, height);
}

void CKVMainWindow::canvasCropImageScaleCancel()
{
    canvasGeometry()->canvasCropImageScaleCancel();
}

void CKVMainWindow::setTabAddObject(bool add)
{
    canvasGeometry()->setTabAddObject(add);
}

bool CKVMainWindow::getTabAddObject() const
{
    // A const getter must not create the controller, so the pointer is read directly. Until some
    // geometry call has made one the answer is true; setTabAddObject(false) creates it first and
    // then hands it the value.
    return d->geometry.controller ? d->geometry.controller->getTabAddObject() : true;
}

void CKVMainWindow::rotateCanvas(bool mirror, bool flip, int angle)
{
    canvasGeometry()->rotateCanvas(mirror, flip, angle);
}

// The step that CKVMainWindowCanvasHost forwards for the rotation command, kept apart from
// rotateCanvas so that the command has its own way in.
void CKVMainWindow::rotateCanvasImpl(bool mirror, bool flip, int angle)
{
    canvasGeometry()->rotateCanvasImpl(mirror, flip, angle);
}

// Turns the picture in the image viewer, not the canvas, and does nothing when there is no viewer.
// Only -90 is kept as it is; any other value, 0 and 180 included, becomes a turn of 90.
void CKVMainWindow::rotateImage(int nRotate)
{
    if (MainWindow *viewer = d->services->imageViewer())
        viewer->picManager()->rotate(nRotate == -90 ? -90 : 90);
}
