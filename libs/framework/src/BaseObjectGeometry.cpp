// CBaseObject: geometry, stacking and handles.

#include "framework/BaseObject.h"

#include "BaseObject_p.h"

#include <QtMath>

namespace {

bool isFinitePoint(const QPointF &p)
{
    return qIsFinite(p.x()) && qIsFinite(p.y());
}

} // namespace

QRectF CBaseObject::boundingRect() const
{
    // Stage 2 adds the handle margin while selected and the update margins.
    return m_objRect;
}

QPainterPath CBaseObject::shape() const
{
    if (m_pRegionShape)
        return *m_pRegionShape;
    QPainterPath path;
    path.addRect(m_objRect);
    return path;
}

QPointF CBaseObject::getPos()
{
    return pos();
}

void CBaseObject::setPos(const QPointF &pos, bool undo)
{
    // Stage 2 records the undo step.
    if (isFinitePoint(pos))
        QGraphicsTextItem::setPos(pos);
}

QSizeF CBaseObject::getSize()
{
    return m_objRect.size();
}

void CBaseObject::setSize(const QSizeF &size, bool undo, bool notify)
{
    // Stage 2 records the undo step and sends the geometry notice.
    if (!qIsFinite(size.width()) || !qIsFinite(size.height()) || size.width() <= 0
        || size.height() <= 0)
        return;
    prepareGeometryChange();
    m_objRect = QRectF(QPointF(0, 0), size);
}

QRectF CBaseObject::getClientRect()
{
    return m_objRect;
}

QPainterPath CBaseObject::getClientPath()
{
    return shape();
}

QSize CBaseObject::getImageSize()
{
    return m_objRect.size().toSize();
}

double CBaseObject::getRotate()
{
    return rotation();
}

void CBaseObject::setRotate(double degrees, const QPointF &pivot, bool undo)
{
    // Stage 2: rotation about the pivot with undo.
}

void CBaseObject::rotateObj(double degrees, bool aboutCentre)
{
    // Stage 2.
}

QPolygonF CBaseObject::getRotateObjPos()
{
    return mapToScene(m_objRect);
}

void CBaseObject::setCenterPos(const QPointF &centre, const QSizeF &size, double angle, bool undo)
{
    // Stage 2.
}

void CBaseObject::translate(const QPointF &delta, bool undo)
{
    // Stage 2 records the undo step.
    if (isFinitePoint(delta))
        moveBy(delta.x(), delta.y());
}

double CBaseObject::getZorder()
{
    return zValue();
}

void CBaseObject::setZorder(double z, int a, int b)
{
    if (qIsFinite(z))
        setZValue(z);
}

bool CBaseObject::isMirror()
{
    return m_bMirror;
}

void CBaseObject::setMirror(bool mirror, bool undo)
{
    // Stage 2 paints the mirrored content and records the undo step.
    m_bMirror = mirror;
    QGraphicsTextItem::update();
}

bool CBaseObject::isFlip()
{
    return m_bFlip;
}

void CBaseObject::setFlip(bool flip, bool undo)
{
    // Stage 2 paints the flipped content and records the undo step.
    m_bFlip = flip;
    QGraphicsTextItem::update();
}

int CBaseObject::getOpacityEx()
{
    return qRound(opacity() * 100);
}

void CBaseObject::setOpacityEx(int percent, bool final)
{
    // Stage 2 keeps the preview apart from the final value (undo).
    setOpacity(percent);
}

void CBaseObject::setOpacity(int percent)
{
    QGraphicsTextItem::setOpacity(qBound(0, percent, 100) / 100.0);
}

void CBaseObject::setHandlesDisable(int action, bool disable)
{
    if (disable)
        m_priv->disabledHandles.insert(action);
    else
        m_priv->disabledHandles.remove(action);
}

void CBaseObject::setShowHandles(QGraphicsItem *item, bool show, bool update)
{
    // Stage 2.
}

void CBaseObject::updataHandlePosition()
{
    // Stage 2.
}

void CBaseObject::recalHandlePosData()
{
    // Stage 2.
}

int CBaseObject::HitTestHandle(const QPointF &itemPos)
{
    // Stage 2: handles.
    return CObjAction::ACT_NONE;
}

bool CBaseObject::CheckHitTestHandlers(const QPointF &scenePos, CObjAction::ACT_Def &action)
{
    action = CObjAction::ACT_NONE;
    return false;
}

bool CBaseObject::isActionResize()
{
    return CObjAction::isResize(m_priv->currentAction);
}

int CBaseObject::getCurrentAction()
{
    return m_priv->currentAction;
}

QString CBaseObject::getCurrentCursor(const QPointF &itemPos, Qt::KeyboardModifiers modifiers)
{
    // Stage 2: the cursor of the handle under the point.
    return QString();
}

void CBaseObject::update()
{
    QGraphicsTextItem::update();
}

void CBaseObject::updateEx(const QRectF &rect)
{
    QGraphicsTextItem::update(rect);
}

void CBaseObject::updateAfterObjRectChanged(QGraphicsItem *item, bool b)
{
    // Stage 2 recomputes handles, region shape and margins.
    QGraphicsTextItem::update();
}

void CBaseObject::regenRegionShape(QGraphicsItem *item)
{
    // Stage 2.
}
