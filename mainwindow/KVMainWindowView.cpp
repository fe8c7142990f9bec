// Canvas views and the canvas rectangle; the view zoom forwards to the
// canvas view controller.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "app/KVAppInstance.h"
#include "canvas/CanvasViewController.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "document/LayerListController.h"
#include "ui/MaterialListToolbar.h"
#include "util/KVAppSetting.h"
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

int workAreaValue(const QVariantMap &area, const char *key, int fallback)
{
    const QVariant value = area.value(QLatin1String(key));
    return value.isValid() ? value.toInt() : fallback;
}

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
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const float wr = setting->getObjectWidthRatio();
    const float hr = setting->getObjectHeightRatio();
    const QVariantMap area = setting->getWorkArea();
    const int rp = int(wr * float(workAreaValue(area, "rightPanelWidth", 360)));
    const int fb = int(hr * float(workAreaValue(area, "footBarHeight", 0)));
    const int l = int(wr * float(workAreaValue(area, "left", 48)));
    const int t = int(hr * float(workAreaValue(area, "top", 80)));
    const int width = windowRect.width() - rp - l;
    const int height = windowRect.height() - fb - t;
    viewSize = QSize(width, height);
    // The real-time AI large preview, which would take half the width, cannot be shown yet.
    viewRect = getEditViewRect(l, t, width, height);
    return true;
}

QRect CKVMainWindow::getEditViewRect(int x, int y, int width, int height) const
{
    int dx = 0;
    int dy = 0;
    if (d->ui.showRuler) {
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        const QVariantMap area = setting->getWorkArea();
        dx = int(setting->getObjectWidthRatio() * float(workAreaValue(area, "x_offset", 16)));
        dy = int(setting->getObjectHeightRatio() * float(workAreaValue(area, "y_offset", 16)));
    }
    return QRect(x + dx, y + dy, width - dx, height - dy);
}

QVariantMap CKVMainWindow::getGraphicsViewPara()
{
    QRect rect;
    QSize size;
    calcViewGeometry(geometry(), rect, size);
    return {{QStringLiteral("width"), rect.width()}, {QStringLiteral("height"), rect.height()}};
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
    if (!d->canvas.views.contains(view)) {
        d->canvas.views.append(view);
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
    QRect rect;
    QSize size;
    calcViewGeometry(geometry(), rect, size);
    view->setGeometry(rect);
    fitPageInView();
    view->centerScrollBars(true);
    return view;
}

QString CKVMainWindow::toLocalPath(const QString &path)
{
    return ::toLocalPath(path);
}
