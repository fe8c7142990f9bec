#include "kvobjects/ControlPointWarp.h"

#include <QVarLengthArray>

#include <cmath>

namespace ControlPointWarp {

QPointF sourceOf(const QList<QPointF> &from, const QList<QPointF> &to, const QPointF &at)
{
    const int n = qMin(from.size(), to.size());
    if (n == 0)
        return at;
    // Weighted centres of the dragged (p) and the placed (q) points.
    double sw = 0, px = 0, py = 0, qx = 0, qy = 0;
    QVarLengthArray<double, 16> w(n);
    for (int i = 0; i < n; ++i) {
        const double dx = to[i].x() - at.x();
        const double dy = to[i].y() - at.y();
        const double d2 = dx * dx + dy * dy;
        if (d2 < 1e-12)
            return from[i];
        w[i] = 1.0 / d2;
        sw += w[i];
        px += w[i] * to[i].x();
        py += w[i] * to[i].y();
        qx += w[i] * from[i].x();
        qy += w[i] * from[i].y();
    }
    px /= sw;
    py /= sw;
    qx /= sw;
    qy /= sw;
    double a = 0, b = 0, d = 0, m00 = 0, m01 = 0, m10 = 0, m11 = 0;
    for (int i = 0; i < n; ++i) {
        const double hx = to[i].x() - px, hy = to[i].y() - py;
        const double gx = from[i].x() - qx, gy = from[i].y() - qy;
        a += w[i] * hx * hx;
        b += w[i] * hx * hy;
        d += w[i] * hy * hy;
        m00 += w[i] * hx * gx;
        m01 += w[i] * hx * gy;
        m10 += w[i] * hy * gx;
        m11 += w[i] * hy * gy;
    }
    const double det = a * d - b * b;
    const double vx = at.x() - px, vy = at.y() - py;
    // Fewer than three points off one line: the picture only moves.
    if (std::abs(det) < 1e-9 * (a * d + 1e-12) || std::abs(det) < 1e-12)
        return QPointF(vx + qx, vy + qy);
    // Row vector (vx, vy) times inverse([a b; b d]) times [m00 m01; m10 m11].
    const double ix = (vx * d - vy * b) / det;
    const double iy = (-vx * b + vy * a) / det;
    return QPointF(ix * m00 + iy * m10 + qx, ix * m01 + iy * m11 + qy);
}

bool apply(QImage &image, const QList<QPointF> &from, const QList<QPointF> &to, const ImageKernels::Control &control)
{
    if (image.isNull() || from.size() != to.size())
        return false;
    if (from == to)
        return true;
    return ImageKernels::remap(image, [&from, &to](int x, int y) { return sourceOf(from, to, QPointF(x, y)); },
                               control);
}

} // namespace ControlPointWarp
