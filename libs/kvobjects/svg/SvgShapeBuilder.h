#pragma once

#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QVariantMap>

// The geometry of the shape tool's shapes: a box (the creation drag's
// rectangle), the shape's parameters and, for the pencil and the polygon, the
// points the drag went through become one QPainterPath in the box's
// coordinates. Pure geometry: no object, no document.
namespace SvgShapeBuilder {

enum ShapeType {
    Rectangle = 0,
    Parallelogram = 1,
    Trapezoid = 2,
    Oval = 3,
    Pie = 4,
    Bow = 5,
    Arc = 6,
    Pencil = 7,
    Line = 8,
    Angle = 9,
    Triangle = 10,
    Pentagon = 11,
    Hexagon = 12,
    Star = 13,
    Arrow = 14,
    ArrowEx = 15,
    Spiral = 16,
    ShapeCount = 17
};

// The vector shape's own kinds beyond the shape table (its panel offers them too).
enum ExtraKind {
    RoundedRectangle = 20,
    RightTriangle = 21,
    Diamond = 23,
    Cross = 24,
    Ring = 25
};

// "Rectangle", "Star", ...; "" for a type outside 0-16.
QString shapeName(int type);
// A type outside 0-16 reads as 0.
int normalisedType(int type);
// Open shapes (arc, pencil, line, angle, spiral) are stroked, never filled.
bool isOpen(int type);

// The shape of `type` in `box`. Parameters as the element map names them:
// "leftTop", "rightTop", "rightBottom", "leftBottom" (corner radii), "sideLengthA",
// "startAngle", "radian", "sides", "angulars", "intersectionAngle", and "arrow"
// {"interPx", "interPy"}. `tracked` (pencil, line) are the drag's points.
QPainterPath build(int type, const QRectF &box, const QVariantMap &params = {}, const QPolygonF &tracked = {});

// The vector shape's kinds: 0-16 as above, plus the extra kinds; kind 10 with
// points is the polygon through them. Unknown kinds draw a rectangle.
QPainterPath buildVectorKind(int kind, const QRectF &box, const QPolygonF &points = {});

// Douglas-Peucker with the given tolerance, first and last point kept.
QPolygonF simplify(const QPolygonF &points, double tolerance);
// Catmull-Rom through the points, as cubic segments.
QPainterPath smoothThrough(const QPolygonF &points);

} // namespace SvgShapeBuilder
