#pragma once

#include <QImage>
#include <QPolygonF>
#include <QPointF>
#include <QVector>

// A picture's perspective warp while it runs: the four corners the picture's
// corners go to (top-left, top-right, bottom-right, bottom-left, in picture
// pixels and inside the picture), the corner moves that undo and redo walk,
// and the warped pixels shown meanwhile.
struct PerspectiveWarpState
{
    int step = 0; // 0: no warp runs; 1 editing, 2 transforming
    QPolygonF corners;
    QVector<QPolygonF> undo;
    QVector<QPolygonF> redo;
    int dragCorner = -1;
    QPolygonF dragStart;
    QImage preview;

    bool active() const { return step != 0; }
};

// A picture's free (grid) warp while the grid is shown: the grid, where its
// nodes went, the node being dragged, and the bent pixels shown meanwhile
// (of a smaller copy of a large picture).
struct FreeWarpState
{
    bool on = false;
    int rows = 0;
    int columns = 0;
    QVector<QPointF> nodes;
    int dragNode = -1;
    bool changed = false;
    QImage proxy;
    double proxyScale = 1.0;
    QImage preview;
};

namespace PerspectiveWarp {

// The four corners of a w x h picture.
QPolygonF rectCorners(const QSize &size);
// True when the corners make a convex quadrilateral of some area, in order.
bool isUsable(const QPolygonF &corners);
// The picture's pixels drawn into the corners, on a transparent picture of
// the same size; a null image when the corners are not usable.
QImage warp(const QImage &image, const QPolygonF &corners);

} // namespace PerspectiveWarp
