/*
 * Draws the guides that are not hidden as straight lines across the given area, or across the page
 * rectangle when the area is empty. It only reads the guide list.
 */
#include "GuideManager_p.h"

#include <QPainter>
#include <QPen>

QColor CGuideManager::guideColor()
{
    return QColor(0, 255, 255);
}

void CGuideManager::paintGuides(QPainter *painter, const QRectF &pageRect, const QRectF &area) const
{
    if (!painter || d->guides.isEmpty())
        return;
    const QRectF span = area.isEmpty() ? pageRect : area;
    painter->save();
    // One crisp device pixel at any zoom.
    painter->setRenderHint(QPainter::Antialiasing, false);
    QPen pen(guideColor(), 0);
    pen.setCosmetic(true);
    painter->setPen(pen);
    for (const GuideLine &guide : qAsConst(d->guides)) {
        if (guide.hidden)
            continue;
        if (guide.direction == GUIDE_HORIZONTAL) {
            // The position counts from the page's edge, while the line runs over the span, so it
            // may reach beyond the page. A line exactly on the span's border is still drawn.
            const double y = pageRect.top() + guide.position;
            if (y >= span.top() && y <= span.bottom())
                painter->drawLine(QPointF(span.left(), y), QPointF(span.right(), y));
        } else {
            const double x = pageRect.left() + guide.position;
            if (x >= span.left() && x <= span.right())
                painter->drawLine(QPointF(x, span.top()), QPointF(x, span.bottom()));
        }
    }
    painter->restore();
}
