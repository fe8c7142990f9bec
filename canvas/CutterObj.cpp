/*
 * Draws a crop frame with its grid, handles and surrounding veil, and holds the two options that
 * decide which handles appear. OnQPainterDraw takes the zoom from currentZoom, paints in item
 * coordinates starting at 0,0 and asks handlePolygons for the handle shapes. setAllAttributes
 * changes the options and requests a repaint, so the next paint picks them up.
 */
#include "canvas/CutterObj.h"

#include <framework/IFramework.h>

#include <QGraphicsScene>
#include <QPainter>
#include <QRegion>
#include <QtMath>

CCutterObj::CCutterObj(int kind, bool isNew, QGraphicsItem *parent) : CBaseObject(kind, isNew, parent)
{
    setHandlesDisable(2, true);
}

QRectF CCutterObj::boundingRect() const
{
    // The veil covers the whole scene: the item is at most its size.
    if (const QGraphicsScene *s = scene())
        return mapRectFromScene(s->sceneRect()).united(m_objRect);
    return CBaseObject::boundingRect();
}

double CCutterObj::currentZoom() const
{
    // The result is used as a divisor, so a missing framework or a zoom of zero or less becomes
    // 1.0.
    IFramework *framework = GetFramework();
    const double zoom = framework ? double(framework->getZoom()) : 1.0;
    return zoom > 0.0 ? zoom : 1.0;
}

QVector<QPolygonF> CCutterObj::handlePolygons(double w, double h, double zoom) const
{
    QVector<QPolygonF> handles;
    if (m_lockSize)
        return handles;
    // Dividing by the zoom keeps the handles about the same size on screen: zoom 1 gives b = 2 and
    // d = 8, zoom 0.5 gives 4 and 16. Rounding up keeps both at 1 or more however far the view is
    // zoomed in.
    const double b = int(std::ceil(2.0 / zoom));
    const double d = int(std::ceil(8.0 / zoom));
    handles << QPolygonF({{-b, -b}, {d, -b}, {d, 0}, {0, 0}, {0, d}, {-b, d}})
            << QPolygonF({{w + b, -b}, {w - d, -b}, {w - d, 0}, {w, 0}, {w, d}, {w + b, d}})
            << QPolygonF({{-b, h + b}, {-b, h - d}, {0, h - d}, {0, h}, {d, h}, {d, h + b}})
            << QPolygonF({{w + b, h + b}, {w - d, h + b}, {w - d, h}, {w, h}, {w, h - d}, {w + b, h - d}});
    if (m_keepRatio)
        return handles;
    handles << QPolygonF({{w / 2 - d, 0}, {w / 2 - d, -b}, {w / 2 + d, -b}, {w / 2 + d, 0}})
            << QPolygonF({{0, h / 2 - d}, {-b, h / 2 - d}, {-b, h / 2 + d}, {0, h / 2 + d}})
            << QPolygonF({{w, h / 2 - d}, {w + b, h / 2 - d}, {w + b, h / 2 + d}, {w, h / 2 + d}})
            << QPolygonF({{w / 2 - d, h + b}, {w / 2 - d, h}, {w / 2 + d, h}, {w / 2 + d, h + b}});
    return handles;
}

void CCutterObj::OnQPainterDraw(QPainter *painter)
{
    if (!painter)
        return;
    const double z = currentZoom();
    const double w = m_objRect.width();
    const double h = m_objRect.height();
    const QRectF frame(0, 0, w, h);

    painter->setPen(QPen(QColor(0, 0, 0, 255), 1.0 / z, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(frame);

    // The veil: the scene (in the frame's coordinates) without the frame.
    QRectF sceneArea = scene() ? mapRectFromScene(scene()->sceneRect()) : frame;
    // Below half zoom the veil is widened on each side by twice the scene's size over the zoom: a
    // 1000 wide scene at 0.25 gains 8000 left and right.
    if (z < 0.5) {
        const int dx = int(2.0 * sceneArea.width() / z);
        const int dy = int(2.0 * sceneArea.height() / z);
        sceneArea.adjust(-dx, -dy, dx, dy);
    }
    // Subtracting the frame leaves up to four rectangles around it. They are drawn without a pen
    // so that no outlines show between them.
    const QRegion veil = QRegion(sceneArea.toRect()).subtracted(QRegion(frame.toRect()));
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(QColor(27, 27, 27, 128), Qt::SolidPattern));
    for (const QRect &r : veil)
        painter->drawRect(r);
    painter->restore();

    painter->setRenderHint(QPainter::Antialiasing, true);
    // Becomes 0 once the zoom is above 1; Qt draws a pen of width 0 one device pixel wide, so the
    // grid stays visible.
    const int p = int(1.0 / z);
    const QPen white(Qt::white, p, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    const QPen dashed(Qt::black, p, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
    for (int i = 1; i <= 2; ++i) {
        const int y = int(h * i / 3);
        // Black dashes over a solid white line show on dark and light pictures alike.
        for (const QPen &pen : {white, dashed}) {
            painter->setPen(pen);
            painter->drawLine(QPoint(0, y), QPoint(int(w), y));
        }
    }
    for (int i = 1; i <= 2; ++i) {
        const int x = int(w * i / 3);
        for (const QPen &pen : {white, dashed}) {
            painter->setPen(pen);
            painter->drawLine(QPoint(x, 0), QPoint(x, int(h)));
        }
    }

    painter->setPen(QPen(Qt::white, 1.0 / z, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::white);
    for (const QPolygonF &handle : handlePolygons(w, h, z))
        painter->drawPolygon(handle);
}

void CCutterObj::Release()
{
    delete this;
}

void CCutterObj::setSize(const QSizeF &size, bool undo, bool notify)
{
    // Must come before the size changes: boundingRect depends on m_objRect, and the scene needs
    // the old bounds to keep its index right.
    prepareGeometryChange();
    CBaseObject::setSize(size, undo, notify);
}

bool CCutterObj::getAllAttributes(QVariantMap &attributes)
{
    CBaseObject::getAllAttributes(attributes);
    return true;
}

bool CCutterObj::setAllAttributes(const QVariantMap &attributes, bool final)
{
    CBaseObject::setAllAttributes(attributes, final);
    // An option changes when its key is present; a map without the key leaves the current value
    // alone.
    if (attributes.contains(QStringLiteral("objscale")))
        m_keepRatio = attributes.value(QStringLiteral("objscale")).toBool();
    if (attributes.contains(QStringLiteral("objlocksize")))
        m_lockSize = attributes.value(QStringLiteral("objlocksize")).toBool();
    update();
    return true;
}

void CCutterObj::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    CBaseObject::mouseDoubleClickEvent(event);
    emit doubleClickEvent();
}
