#include "canvas/KVGraphicsView.h"

#include "canvas/ZoToolController.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

constexpr int kOpSelect = 91;
constexpr int kOpHand = 93;

} // namespace

CKVGraphicsView::CKVGraphicsView(IDocument *document, QWidget *parent)
    : QGraphicsView(parent)
    , m_document(document)
{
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
    if (getOperationCode() == kOpHand) {
        if (event->button() == Qt::RightButton)
            return;
        viewport()->setCursor(Qt::ClosedHandCursor);
        m_panning = true;
        m_panPressPos = event->localPos();
        if (m_page)
            m_page->beginHandDrag();
        m_panScrollX = horizontalScrollBar()->value();
        m_panScrollY = verticalScrollBar()->value();
    }
    QGraphicsView::mousePressEvent(event);
}

void CKVGraphicsView::mouseMoveEvent(QMouseEvent *event)
{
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
