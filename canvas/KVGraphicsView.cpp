#include "canvas/KVGraphicsView.h"

#include "canvas/ZoToolController.h"
#include "canvas/ZoToolHost.h"
#include "ui/MouseCatcher.h"
#include "util/IKVMainWindow.h"
#include "util/KVAppSetting.h"
#include "util/LocalPath.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IFrameworkNotify.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <kvpainter/IKvControllerApi.h>

#include <QDataStream>
#include <QDebug>
#include <QGestureEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QWheelEvent>

namespace {

constexpr int kOpSelect = 91;
constexpr int kOpHand = 93;
constexpr int kOpAdjustPen = 303;
constexpr int kOpSlices = 313;
constexpr int kOpBrush = 304;
constexpr int kOpEraser = 305;
constexpr int kNotifyCreatePainter = 200;
constexpr int kFinishPainterProperty = 1102;
constexpr int kShowPainterAction = 251;
constexpr QPoint kStrawHotSpot(0, 19);

int s_viewCounter = 0;

bool isPaintingOp(int op)
{
    return op == kOpBrush || op == kOpEraser;
}

bool isPainterInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::TabletMove:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::NativeGesture:
        return true;
    default:
        return false;
    }
}

} // namespace

CKVGraphicsView::CKVGraphicsView(IDocument *document, QWidget *parent)
    : QGraphicsView(parent)
    , m_document(document)
    , m_viewNumber(++s_viewCounter)
{
    setObjectName(QStringLiteral("mainGraphicsView"));
    setTransformationAnchor(AnchorViewCenter);
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::PinchGesture);
}

CKVGraphicsView::~CKVGraphicsView()
{
    delete m_eyedropperOverlay.data();
}

void CKVGraphicsView::clearScene()
{
    setScene(nullptr);
    m_page = nullptr;
}

void CKVGraphicsView::slot_triggered(QAction *)
{
    m_swallowNextPress = false;
}

QString CKVGraphicsView::eyedropperCursorPath(const QString &key)
{
    QString file = QStringLiteral("image_absorption.svg");
    if (key.compare(QLatin1String("colorLevelInputLow"), Qt::CaseInsensitive) == 0)
        file = QStringLiteral("levels_straw_black.svg");
    else if (key.compare(QLatin1String("colorLevelGama"), Qt::CaseInsensitive) == 0)
        file = QStringLiteral("levels_straw_gray.svg");
    else if (key.compare(QLatin1String("colorLevelInputHigh"), Qt::CaseInsensitive) == 0)
        file = QStringLiteral("levels_straw_white.svg");
    QString skin = CKVAppSetting::GetInstance()->getSkinPath(true);
    skin.replace(QStringLiteral("\\\\"), QStringLiteral("/"));
    return toLocalPath(skin + QStringLiteral("right_icon/") + file);
}

void CKVGraphicsView::startColorPicker()
{
    if (!m_eyedropperOverlay)
        m_eyedropperOverlay = new MouseCatcher(this);
    m_eyedropperCursor = QPixmap(eyedropperCursorPath(m_eyedropperKey));
    setEyedropperCursor();
    m_eyedropperOverlay->show();
}

void CKVGraphicsView::notifyViewCenter()
{
    if (!m_page)
        return;
    int width = 0;
    int height = 0;
    CKVAppSetting::GetInstance()->GetPageSize(width, height);
    const QPoint middle = QRect(0, 0, width, height).center();
    m_page->setCenterPoint(mapToScene(middle).toPoint());
}

QPoint CKVGraphicsView::sceneTopLeftInView() const
{
    return QPoint(0, 0);
}

void CKVGraphicsView::saveViewState(int)
{
    IFramework *framework = GetFramework();
    m_savedZoom = framework ? framework->getZoom() : m_savedZoom;
    m_savedCursor = viewport()->cursor();
}

void CKVGraphicsView::restoreViewState(const QCursor &cursor)
{
    emit viewZoomRestored(m_savedZoom);
    viewport()->setCursor(cursor);
}

void CKVGraphicsView::syncPainterCanvas()
{
    IFramework *framework = GetFramework();
    IKvControllerApi *engine = framework ? framework->getPainterEngine() : nullptr;
    if (!engine)
        return;
    if (!engine->isCanvasMode()) {
        engine->updateCanvas(this, m_canvasHandle, QImage(), QRect(0, 0, 0, 0), true, true, 1.0f);
        return;
    }
    QRect rect(0, 0, 0, 0);
    QImage image;
    IDocument *document = openDocument();
    if (IKvPage *page = document ? document->getCurrentPage() : nullptr) {
        rect = page->getRect().toRect();
        image = page->renderImage(false, true);
    } else {
        image = QImage(rect.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
    }
    m_canvasHandle = engine->updateCanvas(this, m_canvasHandle, image, rect, true, true, framework->getZoom());
}

IKvControllerApi *CKVGraphicsView::releasePainterViewport()
{
    IFramework *framework = GetFramework();
    IKvControllerApi *engine = framework ? framework->getPainterEngine() : nullptr;
    if (m_canvasHandle && engine) {
        engine->leaveView(this);
        setViewport(new QWidget);
        m_canvasHandle = nullptr;
    }
    return engine;
}

MouseCatcher *CKVGraphicsView::eyedropperOverlay() const
{
    return m_eyedropperOverlay.data();
}

void CKVGraphicsView::closeEyedropperOverlay()
{
    if (!m_eyedropperOverlay)
        return;
    m_eyedropperOverlay->hide();
    delete m_eyedropperOverlay.data();
}

void CKVGraphicsView::setEyedropperCursor()
{
    // An unreadable picture still gives the straw's hot spot on a blank cursor.
    viewport()->setCursor(QCursor(m_eyedropperCursor, kStrawHotSpot.x(), kStrawHotSpot.y()));
}

IDocument *CKVGraphicsView::openDocument() const
{
    // A view may outlive its document by a moment when the framework closed it.
    IFramework *framework = GetFramework();
    return m_document && framework && framework->documents().contains(m_document) ? m_document : nullptr;
}

CKVRootObject *CKVGraphicsView::getActivePainter() const
{
    IDocument *document = openDocument();
    return document ? document->getActivePainter() : nullptr;
}

void CKVGraphicsView::setActivePainter(CKVRootObject *obj)
{
    if (IDocument *document = openDocument())
        document->setActivePainter(obj);
}

void CKVGraphicsView::finishActivePainter()
{
    CKVRootObject *painter = getActivePainter();
    if (!painter)
        return;
    QByteArray empty;
    QDataStream stream(&empty, QIODevice::ReadOnly);
    painter->SetSpecialProperty(kFinishPainterProperty, stream, false);
    openDocument()->setActivePainter(nullptr);
}

void CKVGraphicsView::resetDocumentMode(int mode)
{
    if (IDocument *document = openDocument())
        document->setDocumentMode(mode);
}

void CKVGraphicsView::setPage(IKvPage *page)
{
    m_page = page;
    setScene(page ? page->getScene() : nullptr);
}

void CKVGraphicsView::resetMatrix(IKvPage *page, double sx, double sy)
{
    if (!page)
        return;
    setPage(page);
    const QTransform current = transform();
    QTransform next;
    next.translate(current.dx(), current.dy());
    next.scale(sx, sy);
    setTransform(next);
    centerOn(page->getCenterPoint());
}

void CKVGraphicsView::centerScrollBars(bool connect)
{
    for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()}) {
        if (!bar)
            continue;
        if (connect && !m_scrollConnected)
            QObject::connect(bar, &QScrollBar::valueChanged, this, &CKVGraphicsView::scrollValueChanged);
        bar->setValue((bar->minimum() + bar->maximum()) / 2);
    }
    if (connect)
        m_scrollConnected = true;
}

void CKVGraphicsView::updateInfoLabel(CKVRootObject *, const QVariantMap &)
{
}

void CKVGraphicsView::setToolController(CZoToolController *tools)
{
    m_tools = tools;
}

void CKVGraphicsView::setMainWindow(IKVMainWindow *window)
{
    m_window = window;
    m_windowWidget = window ? window->windowWidget() : nullptr;
}

int CKVGraphicsView::getOperationCode() const
{
    IFramework *framework = GetFramework();
    return framework ? framework->getOperationCode() : kOpSelect;
}

int CKVGraphicsView::toolType() const
{
    return m_tools ? m_tools->getToolType() : CZoToolController::SELECT;
}

bool CKVGraphicsView::isZoomTool() const
{
    const int tool = toolType();
    return tool == CZoToolController::ZOOMIN || tool == CZoToolController::ZOOMOUT;
}

float CKVGraphicsView::currentScale() const
{
    IFramework *framework = GetFramework();
    return framework ? framework->getZoom() : float(transform().m11());
}

void CKVGraphicsView::mousePressEvent(QMouseEvent *event)
{
    if (toolType() == CZoToolController::STRAWTOOL) {
        setEyedropperCursor();
        event->accept();
        if (m_eyedropperOverlay) {
            m_eyedropperOverlay->followCursor(event->globalPos());
            emit colorSelect(m_eyedropperKey, m_eyedropperOverlay->getColor());
        }
        return;
    }
    if (m_windowWidget && m_window->isProgressDialogVisible()) {
        event->ignore();
        return;
    }
    if (m_swallowNextPress) {
        m_swallowNextPress = false;
        if (toolType() != CZoToolController::CUT_SLICE) {
            m_ignoreUntilRelease = true;
            event->accept();
            return;
        }
    }
    if (isZoomTool()) {
        event->accept();
        if (event->button() == Qt::LeftButton) {
            m_zoomPressX = m_zoomLastX = event->pos().x();
            setTransformationAnchor(AnchorUnderMouse);
        }
        return;
    }
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        emit mouseButtonChanged(true, event);
    const int op = getOperationCode();
    if (op == kOpHand) {
        if (event->button() == Qt::RightButton)
            return;
        viewport()->setCursor(Qt::ClosedHandCursor);
        m_panning = true;
        m_panPressPos = event->localPos();
        if (m_page)
            m_page->beginHandDrag();
        m_panScrollX = horizontalScrollBar()->value();
        m_panScrollY = verticalScrollBar()->value();
    } else if (event->button() == Qt::RightButton || event->button() == Qt::LeftButton) {
        if (op == kOpSlices)
            startSliceIfNone();
        if (event->button() == Qt::RightButton) {
            // The canvas context menus open on their own request; only slicing takes the press.
            if (op != kOpSlices)
                return;
        } else if (m_tools && m_tools->isPixelTool()
                   && !m_tools->checkToolTarget(mapToScene(viewport()->mapFromGlobal(event->globalPos())), true)) {
            emit mouseButtonChanged(false, event);
            return;
        }
    }
    QGraphicsView::mousePressEvent(event);
}

void CKVGraphicsView::startSliceIfNone()
{
    IDocument *document = openDocument();
    IKvPage *page = document ? document->getCurrentPage() : nullptr;
    IZoToolHost *host = m_tools ? m_tools->toolHost() : nullptr;
    if (page && host && !page->getSliceObject())
        host->doCutSlice(true);
}

void CKVGraphicsView::mouseMoveEvent(QMouseEvent *event)
{
    if (toolType() == CZoToolController::STRAWTOOL) {
        setEyedropperCursor();
        if (m_eyedropperOverlay)
            m_eyedropperOverlay->followCursor(event->globalPos());
        return;
    }
    if (m_ignoreUntilRelease)
        return;
    if (isZoomTool()) {
        event->accept();
        if (event->buttons() & Qt::LeftButton) {
            const int x = event->pos().x();
            setTransformationAnchor(AnchorViewCenter);
            if (x != m_zoomLastX) {
                const bool zoomIn = x > m_zoomLastX;
                m_zoomLastX = x;
                emit zoomRequested(CZoToolController::stepZoom(currentScale(), zoomIn), event->localPos());
            }
        }
        return;
    }
    const int op = getOperationCode();
    if (op == kOpHand && m_panning && (event->buttons() & Qt::LeftButton)) {
        const QPointF delta = event->localPos() - m_panPressPos;
        horizontalScrollBar()->setValue(m_panScrollX - int(delta.x()));
        verticalScrollBar()->setValue(m_panScrollY - int(delta.y()));
        viewport()->update();
        QGraphicsView::mouseMoveEvent(event);
        return;
    }
    QGraphicsView::mouseMoveEvent(event);
    if (op != kOpHand)
        emit eventMouseMove(event->globalPos());
}

void CKVGraphicsView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_ignoreUntilRelease) {
        m_ignoreUntilRelease = false;
        return;
    }
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        emit mouseButtonChanged(false, event);
    if (isZoomTool()) {
        m_zoomReleaseX = event->pos().x();
        event->accept();
        if (event->button() == Qt::LeftButton && m_zoomReleaseX == m_zoomPressX) {
            setTransformationAnchor(AnchorUnderMouse);
            const bool zoomIn = toolType() == CZoToolController::ZOOMIN;
            emit zoomRequested(CZoToolController::nextZoomLevel(currentScale(), zoomIn), event->localPos());
            setTransformationAnchor(AnchorViewCenter);
        }
        return;
    }
    const int op = getOperationCode();
    if (op == kOpHand && m_panning) {
        viewport()->setCursor(Qt::OpenHandCursor);
        m_panning = false;
        if (m_page)
            m_page->endHandDrag();
        viewport()->update();
    }
    QGraphicsView::mouseReleaseEvent(event);
    if (op != kOpHand)
        emit eventMouseRelease();
}

void CKVGraphicsView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (toolType() == CZoToolController::STRAWTOOL || getOperationCode() == kOpHand || isZoomTool())
        return;
    QGraphicsView::mouseDoubleClickEvent(event);
}

void CKVGraphicsView::wheelEvent(QWheelEvent *event)
{
    const bool ctrl = event->modifiers() == Qt::ControlModifier
                      || QGuiApplication::queryKeyboardModifiers() == Qt::ControlModifier;
    if (!ctrl) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    setTransformationAnchor(AnchorUnderMouse);
    setResizeAnchor(AnchorUnderMouse);
    const float target = CZoToolController::stepZoom(currentScale(), event->angleDelta().y() / 120 > 0);
    emit zoomRequested(target, event->position());
    setTransformationAnchor(AnchorViewCenter);
    setResizeAnchor(NoAnchor);
    event->accept();
    if (IFramework *framework = GetFramework())
        framework->setZoom(target, false);
}

bool CKVGraphicsView::event(QEvent *event)
{
    if (event->type() == QEvent::Gesture) {
        gestureEvent(static_cast<QGestureEvent *>(event));
        return true;
    }
    return QGraphicsView::event(event);
}

bool CKVGraphicsView::viewportEvent(QEvent *event)
{
    if (isPainterInput(event->type()))
        return routePainterInput(event);
    return QGraphicsView::viewportEvent(event);
}

bool CKVGraphicsView::painterEngineTakesInput() const
{
    const int tool = toolType();
    if (tool == CZoToolController::MOVE || tool == CZoToolController::STRAWTOOL || isZoomTool())
        return false;
    IFramework *framework = GetFramework();
    return framework && framework->getPainterEngine();
}

bool CKVGraphicsView::routePainterInput(QEvent *event)
{
    if (!painterEngineTakesInput())
        return QGraphicsView::viewportEvent(event);
    const QEvent::Type type = event->type();
    if (m_swallowNextPress && (type == QEvent::TabletPress || type == QEvent::TouchBegin)) {
        m_swallowNextPress = false;
        return QGraphicsView::viewportEvent(event);
    }
    switch (type) {
    case QEvent::TouchBegin:
        m_touchUpdateCount = 0;
        m_storedTouchBegin = std::make_unique<QTouchEvent>(*static_cast<QTouchEvent *>(event));
        event->accept();
        return true;
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        m_touchUpdateCount = 0;
        m_storedTouchBegin.reset();
        break;
    case QEvent::TouchUpdate:
        ++m_touchUpdateCount;
        break;
    default:
        break;
    }

    IFramework *framework = GetFramework();
    IKvControllerApi *engine = framework->getPainterEngine();
    if ((type == QEvent::TabletPress || m_touchUpdateCount == 1) && isPaintingOp(getOperationCode())) {
        IFrameworkNotify *sink = framework->getNotifySink();
        if (sink && !framework->isPainterReady() && !sink->notify(kNotifyCreatePainter, 0, nullptr, -1))
            return QGraphicsView::viewportEvent(event);
    }
    if (!getActivePainter())
        return QGraphicsView::viewportEvent(event);
    if (m_storedTouchBegin) {
        // The begin goes with the first update, so a second finger (a pinch) never paints.
        const std::unique_ptr<QTouchEvent> begin = std::move(m_storedTouchBegin);
        engine->handleInputEvent(this, begin.get());
    }
    const bool used = engine->handleInputEvent(this, event);
    if (used)
        event->accept();
    return used;
}

void CKVGraphicsView::gestureEvent(QGestureEvent *event)
{
    if (auto *pinch = static_cast<QPinchGesture *>(event->gesture(Qt::PinchGesture)))
        pinchTriggered(pinch);
    event->accept();
}

void CKVGraphicsView::pinchTriggered(QPinchGesture *pinch)
{
    IFramework *framework = GetFramework();
    IKvControllerApi *engine = framework ? framework->getPainterEngine() : nullptr;
    const bool painterTakesPart = engine && toolType() != CZoToolController::MOVE && isPaintingOp(getOperationCode());
    switch (pinch->state()) {
    case Qt::GestureStarted:
        if (framework)
            framework->beginPinch();
        if (painterTakesPart)
            engine->setPinching(true);
        qDebug() << "nState == QPinchGesture::GestureStarted";
        return;
    case Qt::GestureFinished:
    case Qt::GestureCanceled:
        qDebug() << "nState == QPinchGesture::GestureFinished2333";
        if (framework)
            framework->endPinch();
        if (painterTakesPart)
            engine->setPinching(false);
        return;
    default:
        break;
    }
    const QPinchGesture::ChangeFlags changes = pinch->changeFlags();
    if (changes & QPinchGesture::ScaleFactorChanged) {
        const QPoint centre = pinch->centerPoint().toPoint();
        const float target = qBound(CZoToolController::kMinZoom, float(currentScale() * pinch->scaleFactor()), CZoToolController::kMaxZoom);
        if (target > CZoToolController::kMinZoom && target < CZoToolController::kMaxZoom) {
            const QPoint p = mapFromParent(centre);
            const QPointF q = mapToScene(p);
            setTransformationAnchor(NoAnchor);
            emit zoomRequested(target, QPointF(0, 0));
            const QPoint halfViewport(viewport()->width() / 2, viewport()->height() / 2);
            // Keep the scene point under the fingers where it was.
            centerOn(mapToScene(mapFromScene(q) - (p - halfViewport)));
        }
    }
    if (changes & QPinchGesture::CenterPointChanged) {
        const QPoint delta = (pinch->lastCenterPoint() - pinch->centerPoint()).toPoint();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + delta.x());
        verticalScrollBar()->setValue(verticalScrollBar()->value() + delta.y());
    }
}

void CKVGraphicsView::focusOutEvent(QFocusEvent *event)
{
    IFramework *framework = GetFramework();
    if (IKvControllerApi *engine = framework ? framework->getPainterEngine() : nullptr)
        engine->focusLost(false);
    QGraphicsView::focusOutEvent(event);
}

void CKVGraphicsView::showEvent(QShowEvent *event)
{
    QGraphicsView::showEvent(event);
    const int op = getOperationCode();
    if (op >= kOpAdjustPen && op <= kOpEraser) {
        if (CKVRootObject *painter = getActivePainter())
            painter->setActionProperty(kShowPainterAction, QVariant(0), 0);
    }
}

void CKVGraphicsView::hideEvent(QHideEvent *event)
{
    QGraphicsView::hideEvent(event);
    const int op = getOperationCode();
    IFramework *framework = GetFramework();
    IKvControllerApi *engine = framework ? framework->getPainterEngine() : nullptr;
    if (engine && op >= kOpAdjustPen && op <= kOpEraser)
        engine->viewHidden(this);
}

void CKVGraphicsView::enterEvent(QEvent *event)
{
    if (toolType() == CZoToolController::STRAWTOOL) {
        setEyedropperCursor();
        if (m_eyedropperOverlay)
            m_eyedropperOverlay->show();
        return;
    }
    QGraphicsView::enterEvent(event);
}

void CKVGraphicsView::leaveEvent(QEvent *event)
{
    if (toolType() == CZoToolController::STRAWTOOL) {
        if (m_eyedropperOverlay)
            m_eyedropperOverlay->hide();
        return;
    }
    QGraphicsView::leaveEvent(event);
}
