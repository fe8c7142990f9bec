// Canvas views, the canvas rectangle and the view zoom.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "document/LayerListController.h"
#include "ui/MaterialListToolbar.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "util/LocalPath.h"
#include "util/UtilFunction.h"
#include "vpfront/KVVPController.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QQuickWidget>
#include <QRegularExpression>
#include <QScrollBar>

#include <cmath>

namespace {

const float kZoomTable[] = {0.01f, 0.025f, 0.05f, 0.075f, 0.1f, 0.25f, 0.5f, 0.6f, 0.8f, 1.0f,
                            2.0f,  3.0f,   5.0f,  10.0f,  20.0f, 40.0f, 80.0f, 128.0f, 200.0f};
constexpr int kZoomLast = 18;
constexpr int kAdjustToView = -100;
constexpr int kPageFull = -20;
constexpr int kPageWide = -19;
constexpr int kPageHigh = -18;
const QString kCanvasStyleSheet = QStringLiteral("QGraphicsView { background-color: rgb(0,0,0); border:0px;}");

// The table entry nearest to rate (a tie goes to the lower one).
int nearestZoomIndex(float rate)
{
    int lo = 0;
    int hi = kZoomLast;
    int probe = 9;
    while (hi - lo > 1) {
        if (kZoomTable[probe] == rate)
            return probe;
        if (kZoomTable[probe] > rate)
            hi = probe;
        else
            lo = probe;
        probe = (lo + hi) / 2;
    }
    return rate - kZoomTable[lo] > kZoomTable[hi] - rate ? hi : lo;
}

QString percentText(float rate, int precision)
{
    return QString::number(double(rate) * 100.0, 'f', precision) + QLatin1Char('%');
}

int workAreaValue(const QVariantMap &area, const char *key, int fallback)
{
    const QVariant value = area.value(QLatin1String(key));
    return value.isValid() ? value.toInt() : fallback;
}

} // namespace

void CKVMainWindow::changeViewZoom(int idx, bool)
{
    d->canvas.lastZoomIndex = idx;
    QString text;
    float rate = 1.0f;
    bool chosen = true;
    if (idx >= 0 && idx <= kZoomLast) {
        rate = kZoomTable[idx];
        text = percentText(rate, 1);
    } else {
        QSizeF pageSize(300, 300);
        IFramework *framework = d->services.framework;
        IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
        if (IKvPage *page = document ? document->getPage(document->getCurrentPageIndex()) : nullptr) {
            const QSizeF size = page->getSize();
            pageSize = QSizeF(qRound(size.width()), qRound(size.height()));
        }
        if (pageSize.width() <= 0 || pageSize.height() <= 0)
            pageSize = QSizeF(300, 300);
        CKVGraphicsView *view = d->services.currentView;
        const QSize viewSize = view ? view->size() : QSize();
        const float rw = float((viewSize.width() - 60) / pageSize.width());
        const float rh = float((viewSize.height() - 60) / pageSize.height());
        const float rmin = rw > rh ? rh : rw;
        switch (idx) {
        case kAdjustToView:
            rate = rmin * 0.95f;
            text = percentText(rate, 1);
            break;
        case kPageFull:
            rate = rmin;
            text = trText("IDS_ZOOM_PAGEFULL", "Overall display");
            break;
        case kPageWide:
            rate = rw;
            text = trText("IDS_ZOOM_PAGEWIDE", "Width adaptation");
            break;
        case kPageHigh:
            rate = rh;
            text = trText("IDS_ZOOM_PAGEHEIGHT", "Height adaptation");
            break;
        default:
            chosen = false;
            break;
        }
        if (rate < 0.01f)
            rate = 0.01f;
    }
    if (chosen) {
        customViewZoom(rate, true, false, QPointF(0, 0));
        if (CKVGraphicsView *view = d->services.currentView)
            view->centerScrollBars(false);
    }
    onViewZoomChanged(text, rate);
}

void CKVMainWindow::customViewZoom(float fRate, bool bChangeView, bool bFromWheel, QPointF curPoint)
{
    IFramework *framework = d->services.framework;
    if (framework && framework->getZoom() >= 200.0f && fRate >= 200.0f)
        return;
    if (fRate < 0.01f) {
        fRate = 0.01f;
    } else if (!(fRate <= 999.0f)) {
        // Not a number or too large.
        onViewZoomChanged(QString(), fRate);
        return;
    }
    const int index = nearestZoomIndex(fRate);
    if (framework)
        framework->notifyZoomChanging();
    d->canvas.zoomIndex = index;
    d->ui.zoomIndex = index;
    d->canvas.lastZoomRate = fRate;
    if (framework)
        framework->setZoom(fRate, bFromWheel);

    CKVGraphicsView *view = d->services.currentView;
    if (view && bChangeView) {
        QPointF anchor = curPoint;
        if (anchor == QPointF(0, 0))
            anchor = QPointF(view->viewport()->rect().center());
        const QPoint pixel(int(anchor.x()), int(anchor.y()));
        const QPointF scenePoint = view->mapToScene(pixel);
        const QTransform current = view->transform();
        QTransform next;
        next.translate(current.dx(), current.dy());
        next.scale(fRate, fRate);
        view->setTransform(next);
        const QPointF mapped = next.map(scenePoint);
        view->horizontalScrollBar()->setValue(int(mapped.x() - anchor.x()));
        view->verticalScrollBar()->setValue(int(mapped.y() - anchor.y()));
    }
    QString text = QString::number(double(fRate) * 100.0, 'f', 2);
    text.remove(QRegularExpression(QStringLiteral("(\\.){0,1}0+$")));
    onViewZoomChanged(text + QLatin1Char('%'), fRate);
}

void CKVMainWindow::doAdjustViewScale()
{
    d->canvas.zoomIndex = kAdjustToView;
    d->ui.zoomIndex = kAdjustToView;
    changeViewZoom(kAdjustToView, false);
}

double CKVMainWindow::getViewScaleValue()
{
    IFramework *framework = d->services.framework;
    return framework ? double(framework->getZoom()) : 1.0;
}

QVariantList CKVMainWindow::getZoomModel()
{
    if (d->canvas.zoomModel.isEmpty()) {
        CKVTranslator *translator = CKVTranslator::GetInstance();
        auto row = [](int index, const QString &text) {
            return QVariantMap{{QStringLiteral("zoomIndex"), index}, {QStringLiteral("zoomText"), text}};
        };
        QVariantList model;
        model.append(row(kPageFull, translator->getString(QStringLiteral("IDS_ZOOM_PAGEFULL"),
                                                          QStringLiteral("Overall display"))
                                        + QStringLiteral("(Ctrl+0)")));
        model.append(row(kPageWide, translator->getString(QStringLiteral("IDS_ZOOM_PAGEWIDE"),
                                                          QStringLiteral("Width adaptation"))));
        model.append(row(kPageHigh, translator->getString(QStringLiteral("IDS_ZOOM_PAGEHEIGHT"),
                                                          QStringLiteral("Height adaptation"))));
        for (int index = kZoomLast; index >= 0; --index)
            model.append(row(index, QStringLiteral("%1%").arg(kZoomTable[index] * 100.0f, 0, 'f', 1)));
        d->canvas.zoomModel = model;
    }
    return d->canvas.zoomModel;
}

void CKVMainWindow::getZoomRange(float *min, float *max) const
{
    if (min)
        *min = kZoomTable[0];
    if (max)
        *max = kZoomTable[kZoomLast];
}

void CKVMainWindow::zoomIn()
{
    if (CZoToolController *tools = toolController()) {
        if (tools->getToolType() == CZoToolController::ZOOMIN)
            tools->setToolType(CZoToolController::SELECT, QVariantMap(), true);
        else
            tools->setZoomTool(CZoToolController::ZOOMIN);
    }
    if (CKVGraphicsView *view = d->services.currentView)
        view->setFocus(Qt::OtherFocusReason);
}

void CKVMainWindow::zoomOut()
{
    if (CZoToolController *tools = toolController()) {
        if (tools->getToolType() == CZoToolController::ZOOMOUT)
            tools->setToolType(CZoToolController::SELECT, QVariantMap(), true);
        else
            tools->setZoomTool(CZoToolController::ZOOMOUT);
    }
    if (CKVGraphicsView *view = d->services.currentView)
        view->setFocus(Qt::OtherFocusReason);
}

void CKVMainWindow::zoomNormal()
{
    if (d->services.framework)
        changeViewZoom(d->ui.zoomNormalIndex, false);
}

void CKVMainWindow::zoomByStep(bool zoomIn)
{
    const float next = CZoToolController::nextZoomLevel(float(getViewScaleValue()), zoomIn);
    customViewZoom(next, true, false, QPointF(0, 0));
}

int CKVMainWindow::zoomIndex() const
{
    return d->canvas.zoomIndex;
}

float CKVMainWindow::lastZoomRate() const
{
    return d->canvas.lastZoomRate;
}

void CKVMainWindow::onViewZoomChanged(const QString &strRate, float fRate)
{
    refreshRulers();
    emit updateViewZoomRate(strRate, fRate);
    IFramework *framework = d->services.framework;
    if (framework)
        refreshCursorAfterZoom(framework);
    CKVGraphicsView *view = d->services.currentView;
    if (!view)
        return;
    if (d->ui.cursorName.startsWith(QLatin1String("liquefy"))) {
        const int size = d->ui.cursorName.mid(int(qstrlen("liquefy"))).toInt();
        const int diameter = int(2.0f * float(size) * fRate);
        view->viewport()->setCursor(QCursor(UtilFunction::createBrushCursor(diameter), -1, -1));
    }
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    CKVVPController *vp = instance ? instance->getVPController() : nullptr;
    if (vp && (vp->isRunning() || !vp->currentProgramName().isEmpty())) {
        view->horizontalScrollBar()->setSingleStep(0);
        view->verticalScrollBar()->setSingleStep(0);
    }
}

void CKVMainWindow::refreshCursorAfterZoom(IFramework *framework)
{
    switch (framework->getOperationCode()) {
    case 100:
    case 103:
    case 104:
    case 106:
        createPenCursor(0, true);
        break;
    case 304:
    case 305:
        // The brush cursor follows the scale once painting is built.
        break;
    default:
        if (CKVRootObject *obj = getSelectedObject(); obj && obj->GetType() == OT_IMAGE) {
            QVariantMap attributes;
            obj->getAllAttributes(attributes);
            const QVariant penType = attributes.value(QStringLiteral("pen_type"));
            if (penType.isValid()) {
                if (penType.toString() == QLatin1String("select"))
                    setToolCursor(QStringLiteral("select"), 0);
                else
                    createPenCursor(0, true);
            } else if (CZoToolController *tools = toolController();
                       tools && tools->getToolType() == CZoToolController::SELECT) {
                setToolCursor(QStringLiteral("select"), 0);
            }
        }
        break;
    }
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
