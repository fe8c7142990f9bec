// Canvas views; the view zoom forwards to the canvas view controller, the
// canvas rectangle to the work-area controller, building a document's view
// to the view builder (canvas/CanvasViewBuilder.h).

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "canvas/CanvasViewBuilder.h"
#include "canvas/CanvasViewController.h"
#include "canvas/WorkAreaController.h"
#include "util/LocalPath.h"

// The unnamed bool is ignored; the zoom depends on idx alone.
void CKVMainWindow::changeViewZoom(int idx, bool)
{
    d->canvasView->changeViewZoom(idx);
}

// The view's own zoom requests arrive here too: wireView() connects them with bChangeView true,
// bFromWheel false and the requested point as curPoint.
void CKVMainWindow::customViewZoom(float fRate, bool bChangeView, bool bFromWheel, QPointF curPoint)
{
    d->canvasView->customViewZoom(fRate, bChangeView, bFromWheel, curPoint);
}

void CKVMainWindow::doAdjustViewScale()
{
    d->canvasView->doAdjustViewScale();
}

double CKVMainWindow::getViewScaleValue()
{
    return d->canvasView->getViewScaleValue();
}

QVariantList CKVMainWindow::getZoomModel()
{
    return d->canvasView->getZoomModel();
}

// Answered by a static function of the controller class, so the range is the same for every window
// and can be read without a view controller. Both results come back through the pointers.
void CKVMainWindow::getZoomRange(float *min, float *max) const
{
    CCanvasViewController::getZoomRange(min, max);
}

void CKVMainWindow::zoomIn()
{
    d->canvasView->zoomIn();
}

void CKVMainWindow::zoomOut()
{
    d->canvasView->zoomOut();
}

void CKVMainWindow::zoomNormal()
{
    d->canvasView->zoomNormal();
}

void CKVMainWindow::zoomByStep(bool zoomIn)
{
    d->canvasView->zoomByStep(zoomIn);
}

int CKVMainWindow::zoomIndex() const
{
    return d->canvasView->zoomIndex();
}

float CKVMainWindow::lastZoomRate() const
{
    return d->canvasView->lastZoomRate();
}

// Also runs when a view reports that its stored zoom was restored, which keeps the window in step
// with a view taken up again.
void CKVMainWindow::refreshViewZoom()
{
    d->canvasView->refreshViewZoom();
}

void CKVMainWindow::fitPageInView()
{
    d->canvasView->fitPageInView();
}

// The return value is the controller's; the geometry itself comes back through viewRect and
// viewSize.
bool CKVMainWindow::calcViewGeometry(const QRect &windowRect, QRect &viewRect, QSize &viewSize)
{
    return d->workArea->calcViewGeometry(windowRect, viewRect, viewSize);
}

QRect CKVMainWindow::getEditViewRect(int x, int y, int width, int height) const
{
    return d->workArea->getEditViewRect(x, y, width, height);
}

QVariantMap CKVMainWindow::getGraphicsViewPara()
{
    return d->workArea->getGraphicsViewPara();
}

CKVGraphicsView *CKVMainWindow::createGraphicsView(IDocument *document)
{
    return d->canvas.viewBuilder->createGraphicsView(document);
}

// The leading :: is essential. Without it the name would resolve to this member, which would call
// itself without end instead of reaching the free function.
QString CKVMainWindow::toLocalPath(const QString &path)
{
    return ::toLocalPath(path);
}
