#pragma once

#include <QPointF>
#include <QSizeF>

class CKVRootObject;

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

// The twelve values a page adjustment (image size, canvas size, crop) records,
// in the order the page-adjust step stores them.
struct AdjustRecord
{
    enum Kind {
        ImageSize = 0,
        CanvasSize = 1,
        CanvasCrop = 2,
    };

    int xOffset = 0;
    int yOffset = 0;
    double xScale = 1.0;
    double yScale = 1.0;
    int newWidth = 0;
    int newHeight = 0;
    int oldWidth = 0;
    int oldHeight = 0;
    int newResolution = 300;
    int oldResolution = 300;
    int referenceWidth = 100;
    int referenceHeight = 100;
};

// The drawing a crop to an object keeps in step with the page.
struct AdjustObject
{
    CKVRootObject *object = nullptr;
    QSizeF size;
    QPointF centre;
    QPointF halfSize;
};

} // namespace CanvasGeometry
