/*
 * Bends a picture so that what lies at the `from` points ends up at the `to` points. It works
 * backwards: for each pixel of the result it finds the place in the source to take the colour
 * from, which leaves no gaps. apply first computes that place exactly on a coarse grid through
 * sourceOf, then interpolates between grid nodes and blends the neighbouring source pixels. The
 * second pass needs the finished grid, and the caller's picture is replaced only when both passes
 * succeed.
 */
#include "kvobjects/ControlPointWarp.h"

#include <QVarLengthArray>

#include <cmath>
#include <vector>

namespace ControlPointWarp {

// A moving least squares fit: for each position it finds the affine map that best carries the
// placed points back to their origins, with near points counting most. With no pairs the position
// is returned unchanged. One pair from (10, 10) to (15, 10) gives a plain shift, so (20, 20) takes
// its colour from (15, 20).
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
        // On top of a placed point the weight would be infinite. Returning its origin avoids the
        // division and makes the control point land exactly. If two placed points coincide, the
        // first one wins.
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
    // a, b and d describe the weighted spread of the placed points around their centre; the m
    // values tie that spread to the original points. Together they give the matrix of the fit.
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

namespace {

int level(double v)
{
    return v <= 0 ? 0 : v >= 255 ? 255 : int(v + 0.5);
}

// Bilinear, alpha-weighted; outside the picture transparent.
QRgb sampleEdge(const QImage &src, double fx, double fy)
{
    const int w = src.width();
    const int h = src.height();
    // Written as a negated test so that NaN is rejected too. Positions up to one pixel outside are
    // let through, which gives a soft edge.
    if (!(fx > -1.0 && fy > -1.0 && fx < w && fy < h))
        return 0;
    const int x0 = int(std::floor(fx));
    const int y0 = int(std::floor(fy));
    const double ax = fx - x0;
    const double ay = fy - y0;
    double acc[4] = {0, 0, 0, 0};
    for (int j = 0; j < 2; ++j) {
        const int y = y0 + j;
        // A neighbour outside the picture adds nothing, so alpha falls while the colour stays. An
        // opaque row sampled at fx = -0.25 with a whole fy gets 0.75 of its alpha, 191.
        if (y < 0 || y >= h)
            continue;
        const auto *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int i = 0; i < 2; ++i) {
            const int x = x0 + i;
            if (x < 0 || x >= w)
                continue;
            // Colours are weighted by alpha so that the hidden colour of transparent pixels does
            // not bleed into the result; dividing by acc[3] at the end takes the weighting out
            // again.
            const double a = qAlpha(line[x]) * (i ? ax : 1.0 - ax) * (j ? ay : 1.0 - ay);
            acc[0] += qRed(line[x]) * a;
            acc[1] += qGreen(line[x]) * a;
            acc[2] += qBlue(line[x]) * a;
            acc[3] += a;
        }
    }
    if (acc[3] <= 0.0)
        return 0;
    return qRgba(level(acc[0] / acc[3]), level(acc[1] / acc[3]), level(acc[2] / acc[3]), level(acc[3]));
}

// The map is smooth: it is computed exactly every kStep pixels and linearly
// in between, which is exact wherever the map is affine.
constexpr int kStep = 8;

} // namespace

bool apply(QImage &image, const QList<QPointF> &from, const QList<QPointF> &to, const ImageKernels::Control &control)
{
    if (image.isNull() || from.size() != to.size())
        return false;
    // With nothing moved the picture is left as it is, including its pixel format; otherwise the
    // result is ARGB32.
    if (from == to)
        return true;
    const QImage src = image.convertToFormat(QImage::Format_ARGB32);
    const int w = src.width();
    const int h = src.height();
    // One node is needed beyond the last cell. A width of 20 gives 4 nodes at 0, 8, 16 and 24, and
    // pixel 19 lies between the last two.
    const int gw = w / kStep + 2;
    const int gh = h / kStep + 2;
    std::vector<QPointF> grid(size_t(gw) * gh);
    if (!ImageKernels::forRows(gh, control, [&](int first, int last) {
            for (int gy = first; gy < last; ++gy) {
                for (int gx = 0; gx < gw; ++gx)
                    // Pixel centres map to pixel centres; the grid holds sample positions.
                    grid[size_t(gy) * gw + gx] =
                        sourceOf(from, to, QPointF(gx * kStep + 0.5, gy * kStep + 0.5)) - QPointF(0.5, 0.5);
            }
        }, 0, 10))
        return false;
    QImage work(src.size(), QImage::Format_ARGB32);
    const bool ok = ImageKernels::forRows(h, control, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto *out = reinterpret_cast<QRgb *>(work.scanLine(y));
            const int gy = y / kStep;
            // The row's place inside its grid cell: y = 13 lies in cell row 1 with fy = 0.625.
            const double fy = double(y - gy * kStep) / kStep;
            const QPointF *top = &grid[size_t(gy) * gw];
            const QPointF *bottom = top + gw;
            for (int gx = 0; gx * kStep < w; ++gx) {
                const QPointF left = top[gx] + (bottom[gx] - top[gx]) * fy;
                const QPointF right = top[gx + 1] + (bottom[gx + 1] - top[gx + 1]) * fy;
                const QPointF stepBy = (right - left) / kStep;
                QPointF at = left;
                const int end = qMin(w, (gx + 1) * kStep);
                for (int x = gx * kStep; x < end; ++x, at += stepBy) {
                    const double sx = at.x();
                    const double sy = at.y();
                    // The quick path reads the pixel to the right and the row below, so both must
                    // exist. NaN fails these comparisons and goes on to the general path.
                    if (sx >= 0 && sy >= 0 && sx < w - 1 && sy < h - 1) {
                        const int x0 = int(sx);
                        const int y0 = int(sy);
                        const auto *l0 = reinterpret_cast<const QRgb *>(src.constScanLine(y0)) + x0;
                        const auto *l1 = reinterpret_cast<const QRgb *>(src.constScanLine(y0 + 1)) + x0;
                        const QRgb a = l0[0], b = l0[1], c = l1[0], d = l1[1];
                        // The four alphas combined with AND give 0xFF only if each of them is
                        // 0xFF.
                        if ((a & b & c & d) >> 24 == 0xFF) {
                            // Opaque: 8-bit fixed-point weights.
                            const int wx = int((sx - x0) * 256 + 0.5);
                            const int wy = int((sy - y0) * 256 + 0.5);
                            const int w00 = (256 - wx) * (256 - wy), w01 = wx * (256 - wy);
                            const int w10 = (256 - wx) * wy, w11 = wx * wy;
                            const auto mix = [&](int shift) {
                                return ((int((a >> shift) & 0xFF) * w00 + int((b >> shift) & 0xFF) * w01
                                         + int((c >> shift) & 0xFF) * w10 + int((d >> shift) & 0xFF) * w11)
                                        + 32768)
                                       >> 16;
                            };
                            out[x] = qRgba(mix(16), mix(8), mix(0), 255);
                            continue;
                        }
                    }
                    out[x] = std::isfinite(sx) && std::isfinite(sy) ? sampleEdge(src, sx, sy) : 0;
                }
            }
        }
    }, 10, 100);
    // If the pass did not complete, the half-filled work picture is dropped and the caller keeps
    // the original.
    if (ok)
        image = work;
    return ok;
}

} // namespace ControlPointWarp
