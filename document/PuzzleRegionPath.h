#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QStringList>

// The outline of a creative collage cell, read from the template's path
// texts: each text is split at spaces into tokens, a token's first character
// is its command and the rest its comma-separated numbers. A template point
// (x, y) lands at ((x + offset.x) * scale - origin.x, (y + offset.y) * scale
// - origin.y). "M"/"m" move, "L"/"l" draw a line, "C" a cubic curve whose
// second control point and end point are the two tokens after it, "A" adds
// the ellipse of radii rx, ry around its end point; every other command is
// skipped, and so is a token whose numbers are not the command's count or are
// not all finite. Templates come from downloads: any text gives a path.
struct PuzzleRegionTransform
{
    QPointF offset;
    double scale = 0;
    QPointF origin;
};

QPainterPath puzzleRegionPath(const QStringList &texts, const PuzzleRegionTransform &transform);
