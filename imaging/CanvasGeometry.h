#pragma once

#include <QPointF>
#include <QSizeF>

// Geometry of whole-page changes: the box a turned object takes and where an
// object goes when the page turns under it.
namespace CanvasGeometry {

// The axis-aligned box around a w x h rectangle turned by `degrees`
// clockwise about its top-left corner, and that corner's offset from the
// box's top-left corner.
struct RotatedBox
{
    QPointF offset;
    QSizeF size;
};
RotatedBox rotatedBox(double w, double h, double degrees);

// An object at `pos` (its turned origin), of `size` and turned by `rotation`
// degrees, carried round with a page of `page` size turned by a quarter turn
// (`angle` 90 or 270): its new origin and its new rotation. Drawings (`svg`)
// are placed at the top-left corner of their turned box.
struct QuarterTurn
{
    QPointF position;
    QPointF offset;
    QPointF centre;
    int rotation = 0;
};
QuarterTurn turnWithPage(const QPointF &pos, const QSizeF &size, double rotation, const QSizeF &page, int angle,
                         bool svg);

// Whether a page of width x height pixels may be made: both sides at least 1
// and the 32-bit pixels below 2^31 bytes.
bool isPageSizeAllowed(double width, double height);

} // namespace CanvasGeometry
