// Point-list helpers and the evenly spaced stamp trail.

#include "kvobjects/ScribbleObjects.h"

#include <QPainter>

#include <cmath>
#include <cstdlib>

// Makes a deep copy: the target's old points are deleted first, and the new ones belong to the
// target alone. Null entries are dropped, so the copy can be shorter than the source.
void copyPointList(QList<QPointF *> &target, const QList<QPointF *> &source)
{
    clearPointList(target);
    for (const QPointF *p : source) {
        if (p)
            target.append(new QPointF(*p));
    }
}

// The list owns its points, so they are deleted before the pointers are dropped.
void clearPointList(QList<QPointF *> &list)
{
    qDeleteAll(list);
    list.clear();
}

QPolygonF pointsToPolygon(const QList<QPointF *> &points)
{
    QPolygonF polygon;
    polygon.reserve(points.size());
    for (const QPointF *p : points) {
        if (p)
            polygon.append(*p);
    }
    return polygon;
}

// Divides the weighted sum by the sum of weights: values 2 and 4 with weights 1 and 3 give 14 / 4
// = 3.5. On false, out keeps its former value; that covers null arrays, a count below one and
// weights that add up to zero.
bool weightedMean(double &out, const double *values, int count, const double *weights)
{
    if (!values || !weights || count <= 0)
        return false;
    double sum = 0.0;
    double weightSum = 0.0;
    for (int i = 0; i < count; ++i) {
        sum += values[i] * weights[i];
        weightSum += weights[i];
    }
    if (weightSum == 0.0)
        return false;
    out = sum / weightSum;
    return true;
}

// Draws indexes out of a shrinking list, so each of 0 to n-1 turns up exactly once. An n of zero
// or less gives an empty list. The order follows the state of std::rand().
QList<int> randomIndexPermutation(int n)
{
    QList<int> remaining;
    for (int i = 0; i < n; ++i)
        remaining.append(i);
    QList<int> result;
    while (!remaining.isEmpty())
        result.append(remaining.takeAt(std::rand() % remaining.size()));
    return result;
}

// --- CStampTrail ------------------------------------------------------------------------

CStampTrail::~CStampTrail()
{
    clear();
}

void CStampTrail::setSpacing(int width, int height)
{
    m_spacing = QSize(width, height);
}

void CStampTrail::clear()
{
    clearPointList(m_points);
}

// Extends the trail towards p in whole steps from the last stamp. The first point is stored as it
// is; later ones add stamps only once p is at least one spacing away on either axis. The distance
// left over is not lost, because the next call measures again from the last stamp and not from p.
void CStampTrail::addPoint(const QPointF &p)
{
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
        return;
    if (m_points.isEmpty()) {
        m_points.append(new QPointF(p));
        return;
    }
    // A side below one pixel would never advance: no steps then.
    const double w = m_spacing.width();
    const double h = m_spacing.height();
    if (w < 1 || h < 1)
        return;
    const QPointF last = *m_points.constLast();
    const double dx = p.x() - last.x();
    const double dy = p.y() - last.y();
    const double rx = std::fabs(dx) / w;
    const double ry = std::fabs(dy) / h;
    // The axis with more spacings decides the count. With spacing 10 by 10, a last stamp at (0, 0)
    // and p at (35, 20), rx is 3.5 and ry is 2, which gives 3 steps.
    const double steps = std::trunc(std::max(rx, ry));
    if ((rx < 1 && ry < 1) || steps < 1)
        return;
    const double sx = dx > 0 ? 1 : -1;
    const double sy = dy > 0 ? 1 : -1;
    QPointF q = last;
    for (int i = 0; i < int(steps); ++i) {
        // The leading axis moves a full spacing and the other in proportion, which keeps the
        // stamps on the line to p. In the example each step adds 10 and 10 * 2 / 3.5 = 5.71,
        // ending at (30, 17.14). The divisor is the larger ratio, at least 1 here, so it can't be
        // zero.
        if (rx > ry)
            q = QPointF(q.x() + sx * w, q.y() + sy * h * ry / rx);
        else
            q = QPointF(q.x() + sx * w * rx / ry, q.y() + sy * h);
        m_points.append(new QPointF(q));
    }
}

bool CStampTrail::drawTrailImages(QPainter *painter, const QList<QImage> &images) const
{
    if (!painter || images.isEmpty())
        return false;
    for (int i = 0; i < m_points.size(); ++i) {
        // The images repeat in order along the trail: with three images, stamp 3 shows image 0
        // again.
        const QImage &image = images.at(i % images.size());
        const QPointF &p = *m_points.at(i);
        painter->drawImage(QPointF(p.x() - image.width() / 2, p.y() - image.height() / 2), image);
    }
    return true;
}

// Adds one rectangle of the given size around each stamp. Mirror and flip reflect the stamp's
// position about the centre of rect: with a centre x of 100, a stamp at 130 moves to 70. The
// stored points stay unchanged.
void CStampTrail::addTrailRects(QPainterPath *path, const QSize &size, const QRectF &rect, bool mirror,
                                bool flip) const
{
    if (!path)
        return;
    const QPointF c = rect.center();
    for (const QPointF *p : m_points) {
        int x = int(p->x());
        int y = int(p->y());
        if (mirror)
            x = int(c.x() - int(x - c.x()));
        if (flip)
            y = int(c.y() - int(y - c.y()));
        path->addRect(QRectF(x - size.width() / 2, y - size.height() / 2, size.width(), size.height()));
    }
}
