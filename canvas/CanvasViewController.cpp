/*
 * Zooms the current canvas view and refreshes what depends on the scale. Choices from the zoom
 * list enter at changeViewZoom(), which turns an index into a rate; free rates and steps go
 * straight to customViewZoom(), which sets the framework's zoom and scales the view about an
 * anchor. Both report through onViewZoomChanged(). Each view's own rate and any fit waiting for
 * the window to show are kept in m_viewZooms, and an event filter on the view makes that fit once
 * the view has its real size.
 */
#include "canvas/CanvasViewController.h"

#include "canvas/CanvasZoomHost.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"
#include "util/UtilFunction.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QEvent>
#include <QRegularExpression>
#include <QScrollBar>

namespace {

// Must stay in ascending order, because nearestZoomIndex() bisects it. 100 % has to stay at index
// 9, which normalZoomIndex() and the starting values of the members rely on.
const float kZoomTable[] = {0.01f, 0.025f, 0.05f, 0.075f, 0.1f, 0.25f, 0.5f, 0.6f, 0.8f, 1.0f,
                            2.0f,  3.0f,   5.0f,  10.0f,  20.0f, 40.0f, 80.0f, 128.0f, 200.0f};
// Index of the last of the 19 entries; it must change together with the table.
constexpr int kZoomLast = 18;

// With a precision of 1 the rate 0.025 gives "2.5%".
QString zoomPercentText(float rate, int precision)
{
    return QString::number(double(rate) * 100.0, 'f', precision) + QLatin1Char('%');
}

QString zoomText(const char *key, const char *defaultText)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(defaultText));
}

// Counts from the minimum because a scroll range can start below zero: -300 to 500 gives 100.
void centreScrollBar(QScrollBar *bar)
{
    bar->setValue(bar->minimum() + (bar->maximum() - bar->minimum()) / 2);
}

} // namespace

CCanvasViewController::CCanvasViewController(ICanvasZoomHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

CCanvasViewController::~CCanvasViewController() = default;

// Bisects with lo and hi as the bounds, then takes the closer one. For 0.75 the probes 9, 4, 6, 7
// and 8 leave lo at 0.6 and hi at 0.8, and 0.15 against 0.05 picks index 8. The two ends are never
// probed, so rates outside the table need no special case: 500 ends at 18 and 0.001 at 0.
int CCanvasViewController::nearestZoomIndex(float rate)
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

// Reports twice on purpose of the text shown: customViewZoom() first sends the plain percentage,
// then the last line sends the text chosen here, such as the name of a fit, which replaces it. An
// index that is neither in the table nor a known fit changes no zoom.
void CCanvasViewController::changeViewZoom(int idx)
{
    m_host->setLastZoomIndex(idx);
    QString text;
    float rate = 1.0f;
    bool chosen = true;
    if (idx >= 0 && idx <= kZoomLast) {
        rate = kZoomTable[idx];
        text = zoomPercentText(rate, 1);
    } else {
        // Stands in when there is no page or the page has no area, so that the divisions below
        // have a usable divisor.
        QSizeF pageSize(300, 300);
        IFramework *framework = m_host->framework();
        IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
        if (IKvPage *page = document ? document->getPage(document->getCurrentPageIndex()) : nullptr) {
            const QSizeF size = page->getSize();
            pageSize = QSizeF(qRound(size.width()), qRound(size.height()));
        }
        if (pageSize.width() <= 0 || pageSize.height() <= 0)
            pageSize = QSizeF(300, 300);
        CKVGraphicsView *view = m_host->currentView();
        const QSize viewSize = view ? view->size() : QSize();
        // 60 pixels of each direction stay free around the page. A view of 1060 x 860 and a page
        // of 2000 x 1000 give rw 0.5 and rh 0.8; the whole page then takes 0.5, and kAdjustToView
        // 0.475, shown as "47.5%".
        const float rw = float((viewSize.width() - 60) / pageSize.width());
        const float rh = float((viewSize.height() - 60) / pageSize.height());
        const float rmin = rw > rh ? rh : rw;
        switch (idx) {
        case kAdjustToView:
            rate = rmin * 0.95f;
            text = zoomPercentText(rate, 1);
            break;
        case kPageFull:
            rate = rmin;
            text = zoomText("IDS_ZOOM_PAGEFULL", "Overall display");
            break;
        case kPageWide:
            rate = rw;
            text = zoomText("IDS_ZOOM_PAGEWIDE", "Width adaptation");
            break;
        case kPageHigh:
            rate = rh;
            text = zoomText("IDS_ZOOM_PAGEHEIGHT", "Height adaptation");
            break;
        default:
            chosen = false;
            break;
        }
        // A view of 60 pixels or less, or no view at all (QSize() is -1 x -1), gives a rate of
        // zero or below.
        if (rate < 0.01f)
            rate = 0.01f;
    }
    if (chosen) {
        // This call clears the view's pending fit, so the fit can only be noted after it.
        customViewZoom(rate, true, false, QPointF(0, 0));
        if (CKVGraphicsView *view = m_host->currentView()) {
            view->centerScrollBars(false);
            // Before the window shows the view has no size of its own yet:
            // the fit is made again when it shows.
            if (idx < 0 && !view->window()->isVisible())
                zoomOf(view).pendingFit = idx;
        }
    }
    onViewZoomChanged(text, rate);
}

// The one place where a rate is applied: it updates the framework, the nearest table index, the
// view's own record and, with bChangeView, the view's transform and scroll bars.
void CCanvasViewController::customViewZoom(float fRate, bool bChangeView, bool bFromWheel, QPointF curPoint)
{
    IFramework *framework = m_host->framework();
    // At 200 or above, a further request for 200 or more is dropped without a report; a smaller
    // rate still gets through.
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
    // The index is just the closest table entry for the zoom list; the exact rate is kept beside
    // it.
    m_zoomIndex = index;
    m_host->setUiZoomIndex(index);
    m_lastZoomRate = fRate;
    if (framework)
        framework->setZoom(fRate, bFromWheel);

    CKVGraphicsView *view = m_host->currentView();
    if (view) {
        // A zoom made now replaces a fit still waiting. Callers that want the fit to stay pending
        // set it again after this call.
        ViewZoom &own = zoomOf(view);
        own.rate = fRate;
        own.pendingFit = 0;
    }
    if (view && bChangeView) {
        QPointF anchor = curPoint;
        if (anchor == QPointF(0, 0))
            anchor = QPointF(view->viewport()->rect().center());
        const QPoint pixel(int(anchor.x()), int(anchor.y()));
        // Read with the old transform, before it is replaced: this is the scene point that must
        // stay under the anchor.
        const QPointF scenePoint = view->mapToScene(pixel);
        const QTransform current = view->transform();
        QTransform next;
        // Built anew from the old offset and the new rate, so the scale is absolute and does not
        // multiply with the previous one.
        next.translate(current.dx(), current.dy());
        next.scale(fRate, fRate);
        view->setTransform(next);
        // Scrolls by what separates the scaled point from the anchor. With no offset, scene point
        // (1000, 500), rate 2 and anchor (400, 300), the point maps to (2000, 1000) and the bars
        // go to 1600 and 700.
        const QPointF mapped = next.map(scenePoint);
        view->horizontalScrollBar()->setValue(int(mapped.x() - anchor.x()));
        view->verticalScrollBar()->setValue(int(mapped.y() - anchor.y()));
    }
    QString text = QString::number(double(fRate) * 100.0, 'f', 2);
    // Drops trailing zeros and a decimal point left bare: "150.00" becomes "150" and "47.50"
    // becomes "47.5". Zeros before the point stay, as the match must reach the end of the text.
    text.remove(QRegularExpression(QStringLiteral("(\\.){0,1}0+$")));
    onViewZoomChanged(text + QLatin1Char('%'), fRate);
}

void CCanvasViewController::doAdjustViewScale()
{
    m_zoomIndex = kAdjustToView;
    m_host->setUiZoomIndex(kAdjustToView);
    changeViewZoom(kAdjustToView);
}

double CCanvasViewController::getViewScaleValue() const
{
    IFramework *framework = m_host->framework();
    return framework ? double(framework->getZoom()) : 1.0;
}

// Built on the first call and kept, so the texts stay in the language set at that time. The fits
// come first, then the table from the largest rate down to 1.0%.
QVariantList CCanvasViewController::getZoomModel()
{
    if (m_zoomModel.isEmpty()) {
        auto row = [](int index, const QString &text) {
            return QVariantMap{{QStringLiteral("zoomIndex"), index}, {QStringLiteral("zoomText"), text}};
        };
        QVariantList model;
        model.append(row(kPageFull, zoomText("IDS_ZOOM_PAGEFULL", "Overall display") + QStringLiteral("(Ctrl+0)")));
        model.append(row(kPageWide, zoomText("IDS_ZOOM_PAGEWIDE", "Width adaptation")));
        model.append(row(kPageHigh, zoomText("IDS_ZOOM_PAGEHEIGHT", "Height adaptation")));
        for (int index = kZoomLast; index >= 0; --index)
            model.append(row(index, QStringLiteral("%1%").arg(kZoomTable[index] * 100.0f, 0, 'f', 1)));
        m_zoomModel = model;
    }
    return m_zoomModel;
}

// Either pointer may be null when that end is not wanted.
void CCanvasViewController::getZoomRange(float *min, float *max)
{
    if (min)
        *min = kZoomTable[0];
    if (max)
        *max = kZoomTable[kZoomLast];
}

void CCanvasViewController::pressZoomTool(int tool)
{
    if (CZoToolController *tools = m_host->toolController()) {
        if (tools->getToolType() == tool)
            tools->setToolType(CZoToolController::SELECT, QVariantMap(), true);
        else
            tools->setZoomTool(tool);
    }
    // The focus goes back to the canvas even when there is no tool controller, so that key presses
    // reach the view and not the button.
    if (CKVGraphicsView *view = m_host->currentView())
        view->setFocus(Qt::OtherFocusReason);
}

void CCanvasViewController::zoomIn()
{
    pressZoomTool(CZoToolController::ZOOMIN);
}

void CCanvasViewController::zoomOut()
{
    pressZoomTool(CZoToolController::ZOOMOUT);
}

void CCanvasViewController::zoomNormal()
{
    if (m_host->framework())
        changeViewZoom(m_host->zoomNormalIndex());
}

// Steps from the framework's zoom, not from the table index, so it also works from a free rate;
// the point (0, 0) stands for the viewport's centre.
void CCanvasViewController::zoomByStep(bool zoomIn)
{
    const float next = CZoToolController::nextZoomLevel(float(getViewScaleValue()), zoomIn);
    customViewZoom(next, true, false, QPointF(0, 0));
}

int CCanvasViewController::zoomIndex() const
{
    return m_zoomIndex;
}

float CCanvasViewController::lastZoomRate() const
{
    return m_lastZoomRate;
}

// Also runs for a rate that customViewZoom() refused as too large, then with an empty text.
// Rulers, signal and tool cursor need no view; the rest stops without one.
void CCanvasViewController::onViewZoomChanged(const QString &text, float rate)
{
    m_host->refreshRulers();
    emit updateViewZoomRate(text, rate);
    IFramework *framework = m_host->framework();
    if (framework)
        refreshCursorAfterZoom(framework);
    CKVGraphicsView *view = m_host->currentView();
    if (!view)
        return;
    const QString cursor = m_host->cursorName();
    if (cursor.startsWith(QLatin1String("liquefy"))) {
        // The cursor name carries the brush radius after the word: "liquefy25" at rate 2 gives a
        // cursor 100 pixels across.
        const int size = cursor.mid(int(qstrlen("liquefy"))).toInt();
        const int diameter = int(2.0f * float(size) * rate);
        view->viewport()->setCursor(QCursor(UtilFunction::createBrushCursor(diameter), -1, -1));
    }
    // Set after every zoom, because QGraphicsView puts its own steps back when it works out the
    // scroll ranges for a new transform.
    if (m_host->isProgramActive()) {
        view->horizontalScrollBar()->setSingleStep(0);
        view->verticalScrollBar()->setSingleStep(0);
    }
}

void CCanvasViewController::refreshCursorAfterZoom(IFramework *framework)
{
    switch (framework->getOperationCode()) {
    case 100:
    case 103:
    case 104:
    case 106:
        m_host->createPenCursor(0, true);
        break;
    case 304:
    case 305:
        // The brush cursor follows the scale once painting is built.
        break;
    default:
        // Only a selected image matters here. Its pen_type decides when it has one; without it the
        // select cursor is set just while the selection tool is active.
        if (CKVRootObject *obj = m_host->getSelectedObject(); obj && obj->GetType() == OT_IMAGE) {
            QVariantMap attributes;
            obj->getAllAttributes(attributes);
            const QVariant penType = attributes.value(QStringLiteral("pen_type"));
            if (penType.isValid()) {
                if (penType.toString() == QLatin1String("select"))
                    m_host->setToolCursor(QStringLiteral("select"), 0);
                else
                    m_host->createPenCursor(0, true);
            } else if (CZoToolController *tools = m_host->toolController();
                       tools && tools->getToolType() == CZoToolController::SELECT) {
                m_host->setToolCursor(QStringLiteral("select"), 0);
            }
        }
        break;
    }
}

void CCanvasViewController::refreshViewZoom()
{
    CKVGraphicsView *view = m_host->currentView();
    if (!view)
        return;
    // The zoom below is anchored at the viewport's centre, so centring first keeps the middle of
    // the scroll range in view.
    centreScrollBar(view->horizontalScrollBar());
    centreScrollBar(view->verticalScrollBar());
    // A copy, since customViewZoom() clears the stored pending fit that is still needed further
    // down. A view without a record gives rate 0 and no fit, and then takes the last rate used on
    // any view.
    const ViewZoom own = m_viewZooms.value(view);
    if (own.pendingFit != 0 && view->window()->isVisible()) {
        changeViewZoom(own.pendingFit);
    } else if (m_host->rightPanelTabId() == QLatin1String("programObject") && m_host->lastZoomIndex() == kPageFull) {
        changeViewZoom(kPageFull);
    } else {
        customViewZoom(own.rate > 0.0f ? own.rate : m_lastZoomRate, true, false, QPointF(0, 0));
        // Still to be fitted once the window shows.
        if (own.pendingFit != 0)
            zoomOf(view).pendingFit = own.pendingFit;
    }
}

// Finds or creates the record of a view. The event filter and the destroyed connection are made
// only with a new record, so each is there once per view. Use the returned reference at once: a
// later insertion into the hash can move the entry.
CCanvasViewController::ViewZoom &CCanvasViewController::zoomOf(CKVGraphicsView *view)
{
    auto found = m_viewZooms.find(view);
    if (found == m_viewZooms.end()) {
        found = m_viewZooms.insert(view, ViewZoom());
        view->installEventFilter(this);
        // Without the removal, a new view created at the same address would inherit the old zoom.
        // The key is a plain QObject pointer because the derived part is already gone when
        // destroyed is emitted.
        connect(view, &QObject::destroyed, this, [this](QObject *gone) { m_viewZooms.remove(gone); });
    }
    return found.value();
}

// Looks up without creating a record, so asking about a view does not start tracking it.
float CCanvasViewController::viewZoom(const CKVGraphicsView *view) const
{
    return m_viewZooms.value(view).rate;
}

int CCanvasViewController::pendingFit(const CKVGraphicsView *view) const
{
    return m_viewZooms.value(view).pendingFit;
}

bool CCanvasViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::Resize) {
        CKVGraphicsView *view = m_host->currentView();
        const int fit = view == watched ? m_viewZooms.value(view).pendingFit : 0;
        // Zooming in a shown window clears the pending fit, so later resizes leave the zoom alone.
        if (fit != 0 && view->isVisible() && view->window()->isVisible())
            changeViewZoom(fit);
    }
    // The event is only observed; the view still handles it.
    return QObject::eventFilter(watched, event);
}

void CCanvasViewController::fitPageInView()
{
    IFramework *framework = m_host->framework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    IKvPage *page = document ? document->getPage(document->getCurrentPageIndex()) : nullptr;
    if (!page)
        return;
    const QSizeF size = page->getSize();
    if (size.width() <= 0 || size.height() <= 0)
        return;
    int storedWidth = 0;
    int storedHeight = 0;
    CKVAppSetting::GetInstance()->GetPageSize(storedWidth, storedHeight);
    // The smaller ratio lets both sides fit: a stored 800 x 600 and a page of 1600 x 2400 give 0.5
    // and 0.25, so 0.25 is used. If the stored size is still zero, the scale is too and the view
    // is left as it is.
    const double scale = qMin(storedWidth / size.width(), storedHeight / size.height());
    if (CKVGraphicsView *view = m_host->currentView(); view && scale > 0)
        view->resetMatrix(page, scale, scale);
}
