#pragma once

class QGraphicsView;
class QRect;
class QSize;
class QWidget;

// What the eyedropper overlay and its magnifier ask of the window: where the
// canvas lies, so the overlay covers just the canvas and reads its pixels.
class IEyedropperHost
{
public:
    // The window: the overlay's parent.
    virtual QWidget *windowWidget() = 0;
    // The canvas view of the current document; null without one.
    virtual QGraphicsView *currentDrawView() const = 0;
    // Where the canvas view lies, in `widget`'s coordinates, and its size;
    // false when there is none.
    virtual bool calcViewGeometryForWidget(QWidget *widget, QRect &viewRect, QSize &viewSize) = 0;

protected:
    virtual ~IEyedropperHost() = default;
};
