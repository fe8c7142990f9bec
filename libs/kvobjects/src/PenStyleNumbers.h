#pragma once

#include <Qt>

// The line styles as stored numbers: 0 solid, 1 dash, 2 dot, 3 dash-dot,
// 4 dash-dot-dot; any other number is solid.
namespace PenStyleNumbers {

inline Qt::PenStyle penStyleOf(int style)
{
    switch (style) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

inline int styleNumberOf(Qt::PenStyle style)
{
    switch (style) {
    case Qt::DashLine: return 1;
    case Qt::DotLine: return 2;
    case Qt::DashDotLine: return 3;
    case Qt::DashDotDotLine: return 4;
    default: return 0;
    }
}

} // namespace PenStyleNumbers
