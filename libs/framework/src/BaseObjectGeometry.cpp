// CBaseObject: geometry and stacking.
//
// The item's position is the top-left of its client rectangle in the parent's
// coordinates, and it turns about the rectangle's centre (the transform origin
// follows the centre). Size changes keep the object's local origin in place.

#include "framework/BaseObject.h"

#include "BaseObjectState.h"
#include "BaseObject_p.h"
#include "ObjectShadow.h"
#include "framework/BlockEngine.h"
#include "framework/IFrameworkNotify.h"
#include "framework/UndoRedo.h"

#include <QTransform>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

bool isPositiveSize(const QSizeF &size)
{
    return qIsFinite(size.width()) && qIsFinite(size.height()) && size.width() > 0
        && size.height() > 0;
}

// The item point `point` in the parent's coordinates. A top-level item's scene
// transform is the same transform to its parent (the same numbers), and the
// item keeps it between changes: the turn and move below then compose the
// item's transform once per change instead of once per point mapped.
QPointF toParent(const QGraphicsItem *item, const QPointF &point)
{
    return item->parentItem() ? item->mapToParent(point) : item->mapToScene(point);
}

// Moves the transform origin without moving what the item shows.
void setOriginKeepingPlace(QGraphicsItem *item, const QPointF &origin)
{
    if (item->transformOriginPoint() == origin)
        return;
    const QPointF place = positionWithOrigin(item, origin);
    item->setTransformOriginPoint(origin);
    item->setPos(place);
}

// Turns the item to `degrees` keeping the item point `fixed` where it is.
void rotateItemAbout(QGraphicsItem *item, const QRectF &rect, double degrees, const QPointF &fixed)
{
    setOriginKeepingPlace(item, rect.center());
    const double turned = std::fmod(degrees, 360.0);
    if (item->rotation() == turned)
        return; // nothing turns, so nothing moves
    const QPointF before = toParent(item, fixed);
    item->setRotation(turned);
    item->setPos(item->pos() + before - toParent(item, fixed));
}

// rotateItemAbout() about the rectangle's centre, answering where the centre
// then lies in the parent (mapped once less when the turn leaves it in place).
QPointF turnAboutCentre(QGraphicsItem *item, const QRectF &rect, double degrees)
{
    const QPointF centre = rect.center();
    setOriginKeepingPlace(item, centre);
    const double turned = std::fmod(degrees, 360.0);
    if (item->rotation() == turned)
        return toParent(item, centre);
    const QPointF before = toParent(item, centre);
    item->setRotation(turned);
    const QPointF after = toParent(item, centre);
    const QPointF moved = item->pos() + before - after;
    // Where setPos() would keep the place (it compares the same way), nothing moved.
    if (moved == item->pos())
        return after;
    item->setPos(moved);
    return toParent(item, centre);
}

} // namespace

QRectF CBaseObject::boundingRect() const
{
    const QRectF content = m_objRect.adjusted(-m_updateMarginX, -m_updateMarginY, m_updateMarginX,
                                              m_updateMarginY)
                           | ObjectShadow::bounds(m_otherParams.unmarked(), m_objRect);
    if (!isSelected() || !m_priv->showHandles)
        return content;
    return content | ObjectHandles::bounds(m_objRect, m_priv->handleScale);
}

QPainterPath CBaseObject::shape() const
{
    if (m_pRegionShape)
        return *m_pRegionShape;
    QPainterPath path;
    path.addRect(m_objRect);
    return path;
}

QRectF CBaseObject::getShapeSceneBounds()
{
    return shapeBoundsUnder(sceneTransform());
}

QRectF CBaseObject::shapeBoundsUnder(const QTransform &toScene) const
{
    if (m_pRegionShape || !shapeIsClientRect() || toScene.type() >= QTransform::TxProject)
        return toScene.map(shape()).boundingRect();
    // The corners of the client rectangle as QPainterPath::addRect lays them
    // down, each mapped as QTransform maps a path's points, and the box taken
    // as the path takes it: the same numbers, without building two paths.
    const QRectF &r = m_objRect;
    if (r.isNull() || !isFinitePoint(r.topLeft()) || !isFinitePoint(r.bottomRight()))
        return QRectF();
    const qreal right = r.x() + r.width();
    const qreal bottom = r.y() + r.height();
    const QPointF corners[4] = {{r.x(), r.y()}, {right, r.y()}, {right, bottom}, {r.x(), bottom}};
    qreal minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        qreal x = 0, y = 0;
        toScene.map(corners[i].x(), corners[i].y(), &x, &y);
        if (i == 0) {
            minX = maxX = x;
            minY = maxY = y;
            continue;
        }
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

QPointF CBaseObject::getPos()
{
    SettleProgramMoves(this);
    return pos();
}

void CBaseObject::setPos(const QPointF &pos, bool undo)
{
    if (!isFinitePoint(pos))
        return;
    applyUndoable(this, undo, UndoText::Move, [&] { QGraphicsTextItem::setPos(pos); });
}

QSizeF CBaseObject::getSize()
{
    return m_objRect.size();
}

void CBaseObject::setSize(const QSizeF &size, bool undo, bool notify)
{
    if (!isPositiveSize(size))
        return;
    applyUndoable(this, undo, UndoText::Resize, [&] {
        prepareGeometryChange();
        m_objRect = QRectF(QPointF(0, 0), size);
        updateAfterObjRectChanged(this, true);
    });
    if (notify) {
        if (IFrameworkNotify *sink = frameworkSink())
            sink->notify(NC_GEOMETRY_CHANGED, 0, static_cast<CKVRootObject *>(this), 0);
    }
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
    SettleProgramMoves(this);
    return rotation();
}

void CBaseObject::setRotate(double degrees, const QPointF &pivot, bool undo)
{
    if (!qIsFinite(degrees) || !isFinitePoint(pivot))
        return;
    // A null pivot turns the object about its centre.
    const QPointF fixed = pivot.isNull() ? m_objRect.center() : pivot;
    applyUndoable(this, undo, UndoText::Rotate,
                  [&] { rotateItemAbout(this, m_objRect, degrees, fixed); });
}

void CBaseObject::rotateObj(double degrees, bool aboutCentre)
{
    if (!qIsFinite(degrees))
        return;
    if (aboutCentre)
        setRotate(rotation() + degrees, QPointF(), false);
    else
        rotateItemAbout(this, m_objRect, rotation() + degrees, m_objRect.topLeft());
}

QPolygonF CBaseObject::getRotateObjPos()
{
    SettleProgramMoves(this);
    return mapToScene(m_objRect);
}

void CBaseObject::setCenterPos(const QPointF &centre, const QSizeF &size, double angle, bool undo)
{
    if (!isFinitePoint(centre) || !isPositiveSize(size) || !qIsFinite(angle))
        return;
    applyUndoable(this, undo, UndoText::Resize, [&] {
        // A move keeps the size: the rectangle, its region and its handles stay
        // as they are, and the scene only learns of the new place.
        if (size.width() != m_objRect.width() || size.height() != m_objRect.height())
            setSize(size, false, false);
        // As setRotate() about the centre (no kind turns otherwise), then the move.
        const QPointF at = turnAboutCentre(this, m_objRect, angle);
        QGraphicsTextItem::setPos(pos() + centre - at);
    });
}

void CBaseObject::translate(const QPointF &delta, bool undo)
{
    if (!isFinitePoint(delta))
        return;
    applyUndoable(this, undo, UndoText::Move, [&] { moveBy(delta.x(), delta.y()); });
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
    applyUndoable(this, undo, UndoText::Property, [&] { m_bMirror = mirror; });
    QGraphicsTextItem::update();
}

bool CBaseObject::isFlip()
{
    return m_bFlip;
}

void CBaseObject::setFlip(bool flip, bool undo)
{
    applyUndoable(this, undo, UndoText::Property, [&] { m_bFlip = flip; });
    QGraphicsTextItem::update();
}

int CBaseObject::getOpacityEx()
{
    return qRound(opacity() * 100);
}

void CBaseObject::setOpacityEx(int percent, bool final)
{
    // Preview steps change the item only; the final value is one undo step
    // from the value before the first preview.
    if (!final) {
        if (!m_priv->opacityPreview) {
            m_priv->opacityPreview = true;
            m_priv->opacityBefore = objectStateBytes(this);
        }
        setOpacity(percent);
        return;
    }
    const QByteArray before = m_priv->opacityPreview ? m_priv->opacityBefore : objectStateBytes(this);
    m_priv->opacityPreview = false;
    m_priv->opacityBefore.clear();
    setOpacity(percent);
    if (!CUndoRedo::GetInstance()->isUndoRedoRunning())
        recordObjectChange(this, before, UndoText::Property);
}

void CBaseObject::setOpacity(int percent)
{
    QGraphicsTextItem::setOpacity(qBound(0, percent, 100) / 100.0);
}

void CBaseObject::update()
{
    ++m_priv->contentSerial;
    QGraphicsTextItem::update();
}

void CBaseObject::update(const QRectF &rect)
{
    ++m_priv->contentSerial;
    QGraphicsTextItem::update(rect);
}

void CBaseObject::updateEx(const QRectF &rect)
{
    ++m_priv->contentSerial;
    QGraphicsTextItem::update(rect);
}

quint64 CBaseObject::contentSerial() const
{
    return m_priv->contentSerial;
}

void CBaseObject::updateAfterObjRectChanged(QGraphicsItem *item, bool b)
{
    prepareGeometryChange();
    setOriginKeepingPlace(this, m_objRect.center());
    regenRegionShape(item);
    recalHandlePosData();
    QGraphicsTextItem::update();
}

void CBaseObject::regenRegionShape(QGraphicsItem *item)
{
    // Kinds with a region build it here; the base keeps whatever region is set
    // (none: its shape is the client rectangle).
}
