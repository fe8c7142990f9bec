#pragma once

#include <QString>

// Pieces of apparatus templates and the ids of generated nodes.
namespace TemplateMarkup {

constexpr double kPi = 3.141592653589793;
// Generated strokes of one hatch at the most: the drag ranges give a few
// hundred; a stored drawing stretched further gets no more than this.
constexpr int kMaxStrokes = 1000;

// Generated node k of a stem: "line_12".
inline QString strokeId(const QString &stem, int k)
{
    return QStringLiteral("%1_%2").arg(stem).arg(k);
}

// A control point (drawn only while the object is selected) with its drag limits.
inline QString controlRect(const QString &id, double x, double y, double side, const QString &limits)
{
    return QStringLiteral("<rect id=\"%1\" x=\"%2\" y=\"%3\" width=\"%4\" height=\"%4\" %5 fill=\"#ffffff\" "
                          "stroke=\"#2f7fe0\" stroke-width=\"1\"/>")
        .arg(id)
        .arg(x)
        .arg(y)
        .arg(side)
        .arg(limits);
}

// A round control point in the apparatus' handle colour, with its drag limits.
inline QString roundControl(const QString &id, double x, double y, double side, const QString &limits, double radius = 4.5)
{
    return QStringLiteral("<rect id=\"%1\" x=\"%2\" y=\"%3\" width=\"%4\" height=\"%4\" rx=\"%5\" ry=\"%5\" "
                          "fill=\"#1700FE\" %6/>")
        .arg(id)
        .arg(x)
        .arg(y)
        .arg(side)
        .arg(radius)
        .arg(limits);
}

inline QString hatchStroke()
{
    return QStringLiteral("stroke=\"#4d4d4d\" stroke-width=\"1\"");
}

} // namespace TemplateMarkup
