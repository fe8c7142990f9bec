/*
 * Keeps anchor points in a pixel area and turns them into a smooth curve. The bulk setters convert
 * their input to pixels and pass it to setNodes, which sorts and thins it, while adding, moving
 * and deleting check their own conditions. Each change ends in rebuildCurve, which stores one
 * height per pixel column; getColorMap computes its 256 entries afresh from the anchors. Anchors
 * must keep strictly rising x, because the spline divides by the gaps between them.
 */
#include "framework/CubicSplineData.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Natural cubic spline through points sorted by strictly increasing x.
class NaturalSpline
{
public:
    explicit NaturalSpline(const std::vector<QPointF> &points) : m_p(points), m_m(points.size(), 0.0)
    {
        const size_t n = m_p.size();
        // With fewer than three points the second derivatives stay zero, so at() draws a straight
        // line.
        if (n < 3)
            return;
        // Tridiagonal system for the second derivatives, ends fixed at zero.
        std::vector<double> c(n, 0.0), d(n, 0.0);
        // Forward elimination; c[0] and d[0] are zero, which fixes the first end. For (0,0),
        // (1,1), (2,0) the row has b = 4 and r = -12, so d[1] = -3 and the middle second
        // derivative is -3.
        for (size_t i = 1; i + 1 < n; ++i) {
            const double h0 = m_p[i].x() - m_p[i - 1].x();
            const double h1 = m_p[i + 1].x() - m_p[i].x();
            const double a = h0;
            const double b = 2.0 * (h0 + h1);
            const double cc = h1;
            const double r = 6.0 * ((m_p[i + 1].y() - m_p[i].y()) / h1 - (m_p[i].y() - m_p[i - 1].y()) / h0);
            const double denom = b - a * c[i - 1];
            c[i] = cc / denom;
            d[i] = (r - a * d[i - 1]) / denom;
        }
        for (size_t i = n - 2; i >= 1; --i) {
            m_m[i] = d[i] - c[i] * m_m[i + 1];
            if (i == 1)
                break;
        }
    }

    double at(double x) const
    {
        if (m_p.empty())
            return 0.0;
        // Outside the points the curve stays flat at the height of the nearest end.
        if (x <= m_p.front().x())
            return m_p.front().y();
        if (x >= m_p.back().x())
            return m_p.back().y();
        size_t i = 1;
        while (i < m_p.size() - 1 && m_p[i].x() < x)
            ++i;
        const QPointF &a = m_p[i - 1];
        const QPointF &b = m_p[i];
        const double h = b.x() - a.x();
        const double t = (x - a.x()) / h;
        const double u = 1.0 - t;
        // A straight line plus a cubic term that vanishes at both ends of the segment. In the
        // example above, x = 0.5 gives 0.5 + 0.1875 = 0.6875.
        return u * a.y() + t * b.y() + ((u * u * u - u) * m_m[i - 1] + (t * t * t - t) * m_m[i]) * h * h / 6.0;
    }

private:
    std::vector<QPointF> m_p;
    std::vector<double> m_m;
};

} // namespace

CCubicSplineData::CCubicSplineData()
{
    init(255, 255, QPoint(0, 0), QPoint(255, 255));
}

void CCubicSplineData::init(int w, int h, const QPoint &start, const QPoint &end)
{
    // At least 1, since both sizes are divisors when anchors are converted to the 0 to 255 range.
    m_width = qMax(1, w);
    m_height = qMax(1, h);
    auto clampToArea = [this](const QPoint &p) {
        return QPointF(qBound(0, p.x(), m_width), qBound(0, p.y(), m_height));
    };
    setNodes({clampToArea(start), clampToArea(end)});
}

bool CCubicSplineData::insideArea(const QPoint &point) const
{
    return point.x() >= 0 && point.x() <= m_width && point.y() >= 0 && point.y() <= m_height;
}

int CCubicSplineData::addKeyNode(const QPoint &point)
{
    if (!insideArea(point) || m_nodes.size() >= kMaxKeyNodes)
        return -1;
    // At width 255 the gap is about 3.98, so a node 3 columns from another is refused and one 4
    // columns away is accepted.
    const double minGap = m_width / 64.0;
    for (const QPoint &node : m_nodes) {
        if (std::abs(node.x() - point.x()) < minGap || node.x() == point.x())
            return -1;
    }
    int index = 0;
    while (index < m_nodes.size() && m_nodes.at(index).x() < point.x())
        ++index;
    m_nodes.insert(index, point);
    rebuildCurve();
    return index;
}

bool CCubicSplineData::moveKeyNode(int index, const QPoint &point)
{
    if (index < 0 || index >= m_nodes.size() || !insideArea(point))
        return false;
    // A node may come within one pixel of its neighbours but not reach or pass them, so the order
    // holds and indices keep their meaning.
    if (index > 0 && point.x() <= m_nodes.at(index - 1).x())
        return false;
    if (index + 1 < m_nodes.size() && point.x() >= m_nodes.at(index + 1).x())
        return false;
    m_nodes[index] = point;
    rebuildCurve();
    return true;
}

bool CCubicSplineData::delKeyNode(int index)
{
    // The first and last nodes cannot be deleted, which leaves the curve at least two anchors.
    if (index <= 0 || index >= m_nodes.size() - 1)
        return false;
    m_nodes.removeAt(index);
    rebuildCurve();
    return true;
}

QList<QPoint> CCubicSplineData::getKeyNodesModelMap() const
{
    QList<QPoint> model;
    for (const QPoint &node : m_nodes)
        model.append(QPoint(int(std::lround(node.x() * 255.0 / m_width)), int(std::lround(node.y() * 255.0 / m_height))));
    return model;
}

void CCubicSplineData::setKeyNodesForModel(const QList<QPoint> &nodes)
{
    QList<QPointF> pixel;
    for (const QPoint &node : nodes)
        pixel.append(QPointF(qBound(0, node.x(), 255) * m_width / 255.0, qBound(0, node.y(), 255) * m_height / 255.0));
    setNodes(pixel);
}

void CCubicSplineData::setKeyNodesForRate(const QList<QPointF> &nodes)
{
    QList<QPointF> pixel;
    for (const QPointF &node : nodes) {
        // Non-finite nodes are dropped before clamping, since a NaN would break the ordering the
        // sort in setNodes relies on.
        if (std::isfinite(node.x()) && std::isfinite(node.y()))
            pixel.append(QPointF(qBound(0.0, node.x(), 1.0) * m_width, qBound(0.0, node.y(), 1.0) * m_height));
    }
    setNodes(pixel);
}

// Sorted, one anchor per pixel column, at most kMaxKeyNodes; too few give the identity.
void CCubicSplineData::setNodes(QList<QPointF> pixelNodes)
{
    std::stable_sort(pixelNodes.begin(), pixelNodes.end(),
                     [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
    QList<QPoint> nodes;
    for (const QPointF &p : pixelNodes) {
        const QPoint rounded(int(std::lround(p.x())), int(std::lround(p.y())));
        // Rounding can put two anchors in one column: 10.2 and 10.4 both become 10, and the first
        // one stays. Beyond the limit, the anchors furthest right are lost.
        if ((nodes.isEmpty() || rounded.x() > nodes.last().x()) && nodes.size() < kMaxKeyNodes)
            nodes.append(rounded);
    }
    if (nodes.size() < 2)
        nodes = {QPoint(0, 0), QPoint(m_width, m_height)};
    m_nodes = nodes;
    rebuildCurve();
}

void CCubicSplineData::rebuildCurve()
{
    std::vector<QPointF> points;
    for (const QPoint &node : m_nodes)
        points.emplace_back(node);
    const NaturalSpline spline(points);
    m_curve.clear();
    // The spline can swing past its anchors, so each height is clamped to the area. Both edges
    // count, giving m_width + 1 entries.
    for (int x = 0; x <= m_width; ++x)
        m_curve.insert(x, qBound(0, int(std::lround(spline.at(x))), m_height));
}

void CCubicSplineData::getColorMap(QMap<int, int> &out) const
{
    // Built on the model anchors so the table does not pick up the pixel grid's rounding.
    std::vector<QPointF> points;
    // The scaled anchors stay unrounded, unlike those from getKeyNodesModelMap: at width 100, x =
    // 33 becomes 84.15 rather than 84.
    for (const QPoint &node : m_nodes)
        points.emplace_back(node.x() * 255.0 / m_width, node.y() * 255.0 / m_height);
    const NaturalSpline spline(points);
    out.clear();
    for (int x = 0; x < 256; ++x)
        out.insert(x, qBound(0, int(std::lround(spline.at(x))), 255));
}
