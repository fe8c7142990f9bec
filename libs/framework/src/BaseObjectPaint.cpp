// CBaseObject: painting, input and images.

#include "framework/BaseObject.h"

#include "BaseObject_p.h"

#include <qimageex/QImageEx.h>

#include <QPainter>

void CBaseObject::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // Stage 2 applies mirror, flip, masks and layer style, then draws handles.
    if (!painter)
        return;
    beginPaint();
    if (groupShowContent())
        OnQPainterDraw(painter);
    endPaint();
    paint(this, painter, option, widget);
}

void CBaseObject::paint(QGraphicsItem *item, QPainter *painter,
                        const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // Stage 2: handles and previews of the root side.
}

void CBaseObject::OnQPainterDraw(QPainter *painter)
{
    // The base has no content of its own.
}

void CBaseObject::beginPaint()
{
    ++m_priv->paintDepth;
}

void CBaseObject::endPaint()
{
    if (m_priv->paintDepth > 0)
        --m_priv->paintDepth;
}

bool CBaseObject::isPaintIntoImage()
{
    // Stage 3: true while IKvPage::render draws the object.
    return false;
}

void CBaseObject::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Stage 2: handle drags with the framework's undo.
    if (event)
        QGraphicsTextItem::mousePressEvent(event);
}

void CBaseObject::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (event)
        QGraphicsTextItem::mouseMoveEvent(event);
}

void CBaseObject::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (event)
        QGraphicsTextItem::mouseReleaseEvent(event);
}

void CBaseObject::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    if (event)
        QGraphicsTextItem::mouseDoubleClickEvent(event);
}

void CBaseObject::keyPressEvent(QKeyEvent *event)
{
    if (event)
        QGraphicsTextItem::keyPressEvent(event);
}

void CBaseObject::keyReleaseEvent(QKeyEvent *event)
{
    if (event)
        QGraphicsTextItem::keyReleaseEvent(event);
}

bool CBaseObject::addTrackingPoint(int x, int y)
{
    const QPointF point(x, y);
    if (!m_pointList.isEmpty() && *m_pointList.constLast() == point)
        return false;
    m_pointList.append(new QPointF(point));
    return true;
}

void CBaseObject::clearPointList()
{
    qDeleteAll(m_pointList);
    m_pointList.clear();
}

void CBaseObject::PopupObjectMenu(const QPoint &screenPos)
{
    // Stage 2: the object's context menu.
}

void CBaseObject::updateRectChanged()
{
    // Stage 2.
}

QImage CBaseObject::getImage()
{
    // Stage 2: a render of the object at its own size.
    return QImage();
}

QImage CBaseObject::getImageByName(const QString &name, void *out, int outSize)
{
    // Stage 3/4: image kinds and the selection object answer named pictures.
    return QImage();
}

bool CBaseObject::getPreviewImage(QImage &out, int w, int h, bool keepAspect, int flags)
{
    // Stage 2.
    out = QImage();
    return false;
}

bool CBaseObject::getImageCache(QImage &out, const QRectF &rect, int flags, double scale)
{
    // Stage 2: the cached render painted through OnQPainterDraw.
    out = QImage();
    return false;
}

bool CBaseObject::loadFromFile(const QString &path)
{
    // Stage 3: image kinds.
    return false;
}

bool CBaseObject::loadFromImage(const QImage &image)
{
    return false;
}

bool CBaseObject::getObjectSelectionBouding(QImageEx &out, QRect &rect)
{
    // Stage 4: pixels under the page selection.
    out = QImageEx();
    rect = QRect();
    return false;
}
