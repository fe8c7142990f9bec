// Canvas views; the view zoom forwards to the canvas view controller, the
// canvas rectangle to the work-area controller.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "app/KVAppInstance.h"
#include "canvas/CanvasViewController.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/WorkAreaController.h"
#include "canvas/ZoToolController.h"
#include "document/LayerListController.h"
#include "ui/MaterialListToolbar.h"
#include "util/KVLog.h"
#include "util/LocalPath.h"
#include "vpfront/KVVPController.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QQuickWidget>

namespace {

const QString kCanvasStyleSheet = QStringLiteral("QGraphicsView { background-color: rgb(0,0,0); border:0px;}");

} // namespace

void CKVMainWindow::changeViewZoom(int idx, bool)
{
    d->canvasView->changeViewZoom(idx);
}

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

void CKVMainWindow::refreshViewZoom()
{
    d->canvasView->refreshViewZoom();
}

void CKVMainWindow::fitPageInView()
{
    d->canvasView->fitPageInView();
}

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
    CKVGraphicsView *view = nullptr;
    CKVGraphicsView *initial = d->services.initialView;
    if (initial && !initial->document()) {
        view = initial;
        view->setDocument(document);
        view->initScrollBars();
        // The first document takes the start view: the effect names must be
        // known for it as for every later view.
        initImageEffectMap();
        view->setStyleSheet(kCanvasStyleSheet);
    } else {
        if (CKVGraphicsView *current = d->services.currentView)
            current->hide();
        view = new CKVGraphicsView(document, this);
        view->initScrollBars();
        refreshRulers();
        initImageEffectMap();
        view->setStyleSheet(kCanvasStyleSheet);
        if (MaterialListToolbar *toolbar = d->construct.materialToolbar)
            toolbar->raise();
        if (QQuickWidget *tips = d->qml.tipsView; tips && tips->isVisible())
            tips->raise();
    }
    if (d->workArea->addView(view)) {
        view->setToolController(toolController());
        view->setMainWindow(this);
        connect(view, &CKVGraphicsView::zoomRequested, this,
                [this](float rate, const QPointF &point) { customViewZoom(rate, true, false, point); });
        connect(view, &CKVGraphicsView::eventMouseMove, this, &CKVMainWindow::slotMouseMove);
        connect(view, &CKVGraphicsView::mouseButtonChanged, this, &CKVMainWindow::setMousePress);
        connect(view, &CKVGraphicsView::viewZoomRestored, this,
                [this](float rate) { customViewZoom(rate, false, false, QPointF(0, 0)); });
        connect(view, &CKVGraphicsView::eventMouseRelease, this, &CKVMainWindow::onViewMouseReleased);
        connect(view, &CKVGraphicsView::scrollValueChanged, this, &CKVMainWindow::onViewScrolled);
        connect(view, &CKVGraphicsView::menuCommand, this, &CKVMainWindow::runCanvasMenuCommand);
        connect(view, &CKVGraphicsView::selectionActionRequested, this, &CKVMainWindow::applyCanvasSelectionAction);
        connect(view, &CKVGraphicsView::aiActionRequested, this, &CKVMainWindow::performCanvasAIAction);
        connect(view, &CKVGraphicsView::portraitPanelCreated, this, &CKVMainWindow::preparePortraitPanel);
        // The palette's position blocks start at the selected object while no program runs.
        connect(view, &CKVGraphicsView::selectedObjectCentre, this, [](int x, int y) {
            CKVAppInstance *instance = CKVAppInstance::GetInstance();
            if (CKVVPController *vp = instance ? instance->getVPController() : nullptr; vp && !vp->vpRunning())
                vp->reportSelectedCentre(x, y);
        });
    }
    if (CKVGraphicsView *previous = d->services.currentView; previous && previous != view)
        previous->finishActivePainter();
    d->services.currentView = view;
    if (IFramework *framework = d->services.framework)
        framework->setView(view);
    if (document) {
        document->attachView(view);
        IKvPage *page = document->getPage(document->getCurrentPageIndex());
        view->setPage(page);
        d->layerList->setCurrentPage(page);
    }
    view->setGeometry(d->workArea->canvasRect());
    fitPageInView();
    view->centerScrollBars(true);
    return view;
}

QString CKVMainWindow::toLocalPath(const QString &path)
{
    return ::toLocalPath(path);
}
