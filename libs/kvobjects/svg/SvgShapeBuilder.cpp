// The shape tool's geometry, one function a shape family.

#include "SvgShapeBuilder.h"

#include <QLineF>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace SvgShapeBuilder {

namespace {

// Builds the outline of a shape from a box, a map of parameters and, for drawn strokes, the
// tracked points. build puts the box in normal form, replaces an unknown type by Rectangle and
// hands over to one helper per family; buildVectorKind treats a few kinds itself and passes the
// rest on to build. The helpers keep no state, and parameters pass through number, so a missing or
// unreadable one takes its default. A freehand stroke is thinned by simplify before smoothThrough
// turns it into curves.
const char *const kShapeNames[ShapeCount] = {"Rectangle", "Parallelogram", "Trapezoid", "Oval",    "Pie",
                                             "Bow",       "Arc",           "Pencil",    "Line",    "Angle",
                                             "Triangle",  "Pentagon",      "Hexagon",   "Star",    "Arrow",
                                             "ArrowEx",   "Spiral"};

// A finite parameter, else the fallback.
double number(const QVariantMap &params, const char *key, double fallback)
{
    // A missing key gives an invalid variant, whose conversion fails and so leads to the fallback,
    // as do text that is no number and infinite values.
    const QVariant value = params.value(QLatin1String(key));
    bool ok = false;
    const double read = value.toDouble(&ok);
    return ok && std::isfinite(read) ? read : fallback;
}

QPainterPath polygonPath(const QPolygonF &points)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    for (int i = 1; i < points.size(); ++i)
        path.lineTo(points.at(i));
    // Closing adds the last side, so callers list each corner once.
    path.closeSubpath();
    return path;
}

QPainterPath roundedRect(const QRectF &box, double lt, double rt, double rb, double lb)
{
    // Half the shorter side is the largest radius at which two corners on one side cannot overlap.
    // In a 100 by 40 box the limit is 20, so a requested 30 becomes 20, and a negative radius
    // becomes 0.
    const double limit = std::min(box.width(), box.height()) / 2;
    const auto clampRadius = [limit](double r) { return std::clamp(r, 0.0, std::max(0.0, limit)); };
    lt = clampRadius(lt);
    rt = clampRadius(rt);
    rb = clampRadius(rb);
    lb = clampRadius(lb);
    const double x = box.left(), y = box.top(), r = box.right(), b = box.bottom();
    QPainterPath path;
    // The outline runs clockwise from the top left, and each line ends where the next arc begins.
    // arcTo counts angles counterclockwise from 3 o'clock, so 90 with a sweep of -90 goes from the
    // top of the corner circle to its right side. A zero radius skips the arc and leaves a square
    // corner.
    path.moveTo(x + lt, y);
    path.lineTo(r - rt, y);
    if (rt > 0)
        path.arcTo(QRectF(r - 2 * rt, y, 2 * rt, 2 * rt), 90, -90);
    path.lineTo(r, b - rb);
    if (rb > 0)
        path.arcTo(QRectF(r - 2 * rb, b - 2 * rb, 2 * rb, 2 * rb), 0, -90);
    path.lineTo(x + lb, b);
    if (lb > 0)
        path.arcTo(QRectF(x, b - 2 * lb, 2 * lb, 2 * lb), 270, -90);
    path.lineTo(x, y + lt);
    if (lt > 0)
        path.arcTo(QRectF(x, y, 2 * lt, 2 * lt), 180, -90);
    path.closeSubpath();
    return path;
}

// Vertices on the ellipse inscribed in the box, the first at the top.
QPolygonF regularVertices(const QRectF &box, int count, double radiusScale = 1.0, double turnOffset = 0.0)
{
    QPolygonF points;
    const QPointF c = box.center();
    const double rx = box.width() / 2 * radiusScale, ry = box.height() / 2 * radiusScale;
    for (int i = 0; i < count; ++i) {
        // Since y grows downwards, -M_PI / 2 is the top and growing angles run clockwise. Four
        // vertices in a 100 by 100 box at the origin are (50,0), (100,50), (50,100) and (0,50). In
        // a box with unequal sides the polygon is stretched with the ellipse.
        const double a = -M_PI / 2 + turnOffset + 2 * M_PI * i / count;
        points << QPointF(c.x() + rx * std::cos(a), c.y() + ry * std::sin(a));
    }
    return points;
}

QPainterPath star(const QRectF &box, int points)
{
    // Fewer than three tips would enclose no proper star, and the upper bound limits the number of
    // vertices.
    points = std::clamp(points, 3, 100);
    const QPolygonF outer = regularVertices(box, points);
    // The inner corners sit at 0.382 of the radius, turned by half a step so that they fall
    // between the tips: 36 degrees for five points. Taking outer and inner in turn then gives ten
    // corners in drawing order.
    const QPolygonF inner = regularVertices(box, points, 0.382, M_PI / points);
    QPolygonF all;
    for (int i = 0; i < points; ++i)
        all << outer.at(i) << inner.at(i);
    return polygonPath(all);
}

// Clockwise from 3 o'clock in screen terms, as the element map counts.
QPainterPath ellipsePart(int type, const QRectF &box, double startAngle, double sweep)
{
    QPainterPath path;
    // More than a full turn adds nothing to the outline, so the sweep stops at 360 either way.
    sweep = std::clamp(sweep, -360.0, 360.0);
    if (type == Pie) {
        path.moveTo(box.center());
        // Qt counts counterclockwise, so both angles are negated: start 0 with sweep 90 runs from
        // 3 o'clock down to 6 o'clock. As the path stands at the centre, arcTo first draws the
        // line out to the start of the arc, which is one side of the slice.
        path.arcTo(box, -startAngle, -sweep);
        path.closeSubpath();
        return path;
    }
    // Moving to the arc's start first avoids a line from the origin. Bow then closes with a chord,
    // while Arc stays open.
    path.arcMoveTo(box, -startAngle);
    path.arcTo(box, -startAngle, -sweep);
    if (type == Bow)
        path.closeSubpath();
    return path;
}

QPainterPath angleMark(const QRectF &box, double degrees)
{
    const QPointF vertex(box.left(), box.bottom());
    const double a = qDegreesToRadians(degrees);
    const double w = box.width();
    QPainterPath path;
    path.moveTo(box.right(), box.bottom());
    path.lineTo(vertex);
    // The sine is negated because y grows downwards: at 90 degrees and a width of 40 the arm ends
    // 40 above the vertex. Its length comes from the width alone, so the height of the box does
    // not limit it.
    path.lineTo(vertex + QPointF(w * std::cos(a), -w * std::sin(a)));
    // The mark's radius is 12, or the width in a narrower box, so that it does not outgrow the
    // arms.
    const double mark = std::min(12.0, w);
    if (mark > 0) {
        const QRectF around(vertex.x() - mark, vertex.y() - mark, 2 * mark, 2 * mark);
        // Starts a separate subpath on the base line; without the move, arcTo would join the end
        // of the arm to the mark. The positive sweep turns counterclockwise from the base up to
        // the arm.
        path.arcMoveTo(around, 0);
        path.arcTo(around, 0, degrees);
    }
    return path;
}

QPainterPath arrow(const QRectF &box, const QVariantMap &params, bool bothWays)
{
    // The arrow's settings sit in a nested map. When it is missing, the empty map makes both
    // values below take their defaults.
    const QVariantMap shape = params.value(QStringLiteral("arrow")).toMap();
    const double py = std::clamp(number(shape, "interPy", 0.5), 0.0, 1.0);
    const double px = std::clamp(number(shape, "interPx", 1.0), 0.0, 10.0);
    const double w = box.width(), h = box.height();
    // A box of 90 by 60 gives min(30, 60), a head 30 long at px = 1. With px = 4 it would be 120,
    // and the next line caps it at 90, or at 45 with two heads so that they meet in the middle
    // without crossing.
    double head = std::min(w / 3, h) * px;
    head = std::min(head, bothWays ? w / 2 : w);
    // The shaft is a share of the height centred on cy: at 0.5 a height of 60 gives a shaft 30
    // thick, while the head uses the full height.
    const double shaft = h * py;
    const double cy = box.center().y();
    const double x = box.left(), r = box.right();
    QPolygonF p;
    if (bothWays) {
        p << QPointF(x, cy) << QPointF(x + head, box.top()) << QPointF(x + head, cy - shaft / 2)
          << QPointF(r - head, cy - shaft / 2) << QPointF(r - head, box.top()) << QPointF(r, cy)
          << QPointF(r - head, box.bottom()) << QPointF(r - head, cy + shaft / 2) << QPointF(x + head, cy + shaft / 2)
          << QPointF(x + head, box.bottom());
    } else {
        p << QPointF(x, cy - shaft / 2) << QPointF(r - head, cy - shaft / 2) << QPointF(r - head, box.top())
          << QPointF(r, cy) << QPointF(r - head, box.bottom()) << QPointF(r - head, cy + shaft / 2)
          << QPointF(x, cy + shaft / 2);
    }
    return polygonPath(p);
}

QPainterPath spiral(const QRectF &box)
{
    constexpr int kTurns = 3;
    constexpr int kStepsPerTurn = 48;
    QPolygonF points;
    for (int i = 0; i <= kTurns * kStepsPerTurn; ++i) {
        const double t = 2 * M_PI * i / kStepsPerTurn;
        // The radius grows evenly from 0 to 1 over the three turns. The size is arbitrary at this
        // stage, as the fitting below rescales it.
        const double r = t / (2 * M_PI * kTurns);
        points << QPointF(r * std::cos(t), r * std::sin(t));
    }
    // Fitted to the box: the curve's own bounds become the box.
    const QRectF own = points.boundingRect();
    QPolygonF fitted;
    for (const QPointF &p : qAsConst(points)) {
        // Each coordinate becomes its share of the curve's own extent, from 0 to 1, and is then
        // spread over the box. The two axes scale independently, so a wide box gives a flattened
        // spiral.
        const double fx = own.width() > 0 ? (p.x() - own.left()) / own.width() : 0.5;
        const double fy = own.height() > 0 ? (p.y() - own.top()) / own.height() : 0.5;
        fitted << QPointF(box.left() + fx * box.width(), box.top() + fy * box.height());
    }
    QPainterPath path;
    path.moveTo(fitted.first());
    for (int i = 1; i < fitted.size(); ++i)
        path.lineTo(fitted.at(i));
    return path;
}

// Marks the points needed to stay within the tolerance, by the Douglas-Peucker method: the
// interior point farthest from the chord is kept if it is too far off, and both halves are then
// examined in the same way. The caller must have sized keep to the points and marked the two ends.
void simplifyRange(const QPolygonF &points, int first, int last, double tolerance, QVector<bool> &keep)
{
    // Neighbouring points have nothing between them, which ends the recursion.
    if (last <= first + 1)
        return;
    const QLineF chord(points.at(first), points.at(last));
    double worst = -1;
    int worstAt = -1;
    for (int i = first + 1; i < last; ++i) {
        const QPointF p = points.at(i);
        double distance;
        // A stroke that returns to its start has a chord without length or direction, so the
        // distance to that point is used and the division by the length is avoided.
        if (chord.length() == 0) {
            distance = QLineF(chord.p1(), p).length();
        } else {
            // The cross product divided by the chord length is the distance to the line: for the
            // chord (0,0) to (10,0) and the point (5,3) it is 30 / 10 = 3.
            const QPointF d = chord.p2() - chord.p1();
            distance = std::abs(d.y() * p.x() - d.x() * p.y() + chord.p2().x() * chord.p1().y()
                                - chord.p2().y() * chord.p1().x())
                       / chord.length();
        }
        if (distance > worst) {
            worst = distance;
            worstAt = i;
        }
    }
    // A range whose farthest point lies exactly at the tolerance is dropped whole, since only a
    // larger distance keeps a point.
    if (worst > tolerance) {
        keep[worstAt] = true;
        simplifyRange(points, first, worstAt, tolerance, keep);
        simplifyRange(points, worstAt, last, tolerance, keep);
    }
}

} // namespace

QString shapeName(int type)
{
    // The table is indexed by the type's value, so its order must follow the enum's; a value out
    // of range gives an empty string.
    return type >= 0 && type < ShapeCount ? QString::fromLatin1(kShapeNames[type]) : QString();
}

int normalisedType(int type)
{
    return type >= 0 && type < ShapeCount ? type : Rectangle;
}

bool isOpen(int type)
{
    // Must agree with the builders: these are the types whose path build leaves without
    // closeSubpath.
    return type == Arc || type == Pencil || type == Line || type == Angle || type == Spiral;
}

QPolygonF simplify(const QPolygonF &points, double tolerance)
{
    // With two points or fewer there is no interior point to drop.
    if (points.size() < 3)
        return points;
    QVector<bool> keep(points.size(), false);
    // The ends are marked here because simplifyRange only ever marks points between them.
    keep.first() = keep.last() = true;
    // An explicit stack would be needed for very long strokes; a stroke's
    // recursion depth is its number of kept points at worst, bounded by the caller.
    simplifyRange(points, 0, points.size() - 1, tolerance, keep);
    QPolygonF out;
    for (int i = 0; i < points.size(); ++i) {
        if (keep.at(i))
            out << points.at(i);
    }
    return out;
}

QPainterPath smoothThrough(const QPolygonF &points)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    // A single point yields just this move, since the loop below needs a pair.
    path.moveTo(points.first());
    if (points.size() == 2) {
        path.lineTo(points.last());
        return path;
    }
    for (int i = 0; i + 1 < points.size(); ++i) {
        // At the ends the missing neighbour is replaced by the end point itself. Each curve passes
        // through its points, and the handles on both sides of an inner point are a sixth of the
        // distance between its neighbours, so the joins are smooth. For (0,0), (6,6), (12,0) the
        // first curve has the controls (1,1) and (4,6).
        const QPointF p0 = points.at(std::max(0, i - 1));
        const QPointF p1 = points.at(i);
        const QPointF p2 = points.at(i + 1);
        const QPointF p3 = points.at(std::min(int(points.size()) - 1, i + 2));
        path.cubicTo(p1 + (p2 - p0) / 6.0, p2 - (p3 - p1) / 6.0, p2);
    }
    return path;
}

QPainterPath build(int type, const QRectF &rawBox, const QVariantMap &params, const QPolygonF &tracked)
{
    // A box dragged up or to the left has a negative width or height; normalising it lets the
    // helpers rely on left being before right and top above bottom.
    const QRectF box = rawBox.normalized();
    const double w = box.width();
    switch (normalisedType(type)) {
    case Rectangle:
        return roundedRect(box, number(params, "leftTop", 0), number(params, "rightTop", 0),
                           number(params, "rightBottom", 0), number(params, "leftBottom", 0));
    case Parallelogram:
    case Trapezoid: {
        const double given = number(params, "sideLengthA", 0);
        // Without a positive sideLengthA the inset is a quarter of the width, so 20 for a width of
        // 80. A trapezoid is inset on both sides and is capped at half the width, where its top
        // shrinks to a point; a parallelogram may shift by the full width.
        const double s = std::min(given > 0 ? given : w / 4, type == Trapezoid ? w / 2 : w);
        QPolygonF p;
        if (type == Parallelogram)
            p << QPointF(box.left() + s, box.top()) << box.topRight() << QPointF(box.right() - s, box.bottom())
              << box.bottomLeft();
        else
            p << QPointF(box.left() + s, box.top()) << QPointF(box.right() - s, box.top()) << box.bottomRight()
              << box.bottomLeft();
        return polygonPath(p);
    }
    case Oval: {
        QPainterPath path;
        path.addEllipse(box);
        return path;
    }
    case Pie:
    case Bow:
    case Arc:
        // The value read from radian is used as a sweep in degrees, like the defaults 270 for Pie
        // and 180 for the others.
        return ellipsePart(type, box, number(params, "startAngle", 0),
                           number(params, "radian", type == Pie ? 270 : 180));
    case Pencil: {
        // A tracked stroke is used where it was drawn, without fitting it to the box. Points
        // within 0.5 of the simplified line are dropped first, so small jitter does not become a
        // curve of its own.
        if (tracked.size() >= 2)
            return smoothThrough(simplify(tracked, 0.5));
        QPainterPath path;
        path.moveTo(box.bottomLeft());
        path.cubicTo(QPointF(box.left() + w / 3, box.top()), QPointF(box.left() + 2 * w / 3, box.bottom()),
                     box.topRight());
        return path;
    }
    case Line: {
        QPainterPath path;
        // The first and last tracked points keep the line's direction; the box alone can only give
        // the diagonal from top left to bottom right.
        if (tracked.size() >= 2) {
            path.moveTo(tracked.first());
            path.lineTo(tracked.last());
        } else {
            path.moveTo(box.topLeft());
            path.lineTo(box.bottomRight());
        }
        return path;
    }
    case Angle:
        // Staying off 0 and 180 keeps the two arms from falling on one line.
        return angleMark(box, std::clamp(number(params, "intersectionAngle", 45), 1.0, 179.0));
    case Triangle:
        return polygonPath(QVector<QPointF>{QPointF(box.center().x(), box.top()), box.bottomRight(), box.bottomLeft()});
    case Pentagon:
        // A fraction is cut off before the clamp, so 5.9 gives five sides and 2 is raised to
        // three.
        return polygonPath(regularVertices(box, std::clamp(int(number(params, "sides", 5)), 3, 100)));
    case Hexagon:
        return polygonPath(regularVertices(box, 6));
    case Star:
        return star(box, int(number(params, "angulars", 5)));
    case Arrow:
    case ArrowEx:
        return arrow(box, params, type == ArrowEx);
    case Spiral:
        return spiral(box);
    default:
        break;
    }
    return polygonPath(QPolygonF(box));
}

QPainterPath buildVectorKind(int kind, const QRectF &rawBox, const QPolygonF &points)
{
    const QRectF box = rawBox.normalized();
    const double w = box.width(), h = box.height();
    switch (kind) {
    case Triangle:
        // Given points replace the box entirely, and all of them are used, even when there are
        // more than three.
        if (points.size() >= 3)
            return polygonPath(points);
        return build(Triangle, box);
    case RoundedRectangle: {
        // A fifth of the shorter side: a box of 100 by 50 gets corners of radius 10.
        const double r = std::min(w, h) / 5;
        return roundedRect(box, r, r, r, r);
    }
    case RightTriangle:
        return polygonPath(QVector<QPointF>{box.topLeft(), box.bottomRight(), box.bottomLeft()});
    case Diamond:
        return polygonPath(QVector<QPointF>{QPointF(box.center().x(), box.top()), QPointF(box.right(), box.center().y()),
                                     QPointF(box.center().x(), box.bottom()), QPointF(box.left(), box.center().y())});
    case Cross: {
        // The arms are a third of the box wide, so the twelve corners lie on a three by three
        // grid, listed clockwise from the top arm.
        const double tx = w / 3, ty = h / 3;
        const double x = box.left(), y = box.top();
        return polygonPath(QVector<QPointF>{QPointF(x + tx, y), QPointF(x + 2 * tx, y), QPointF(x + 2 * tx, y + ty),
                                     QPointF(x + w, y + ty), QPointF(x + w, y + 2 * ty), QPointF(x + 2 * tx, y + 2 * ty),
                                     QPointF(x + 2 * tx, y + h), QPointF(x + tx, y + h), QPointF(x + tx, y + 2 * ty),
                                     QPointF(x, y + 2 * ty), QPointF(x, y + ty), QPointF(x + tx, y + ty)});
    }
    case Ring: {
        QPainterPath path;
        // With the odd-even rule the inner ellipse is a hole whatever direction the ellipses run
        // in. It is inset by a quarter on each side, so a ring 100 wide has a hole 50 wide.
        path.setFillRule(Qt::OddEvenFill);
        path.addEllipse(box);
        path.addEllipse(box.adjusted(w / 4, h / 4, -w / 4, -h / 4));
        return path;
    }
    default:
        break;
    }
    // The remaining shape types are built with default parameters, as the map is empty, and the
    // points serve as the tracked stroke. A kind outside the range becomes a rectangle.
    if (kind >= 0 && kind < ShapeCount)
        return build(kind, box, {}, points);
    return build(Rectangle, box);
}

} // namespace SvgShapeBuilder
