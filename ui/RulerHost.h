#pragma once

class QGraphicsView;
class QMouseEvent;
class QWidget;

// What the rulers ask of the window they belong to: the canvas they measure
// and the guides dragged out of them (ui/ may not include the window).
class IRulerHost
{
public:
    // The window: parent of the unit menu.
    virtual QWidget *windowWidget() = 0;
    // The canvas view of the current document; null without one.
    virtual QGraphicsView *currentDrawView() const = 0;
    // Guides on the current document: the new guide's id (-1, and nothing
    // done, without a document); a move to the scene point the event's local
    // position holds; removal.
    virtual int addRulerGuide(int direction, int position, int unit) = 0;
    virtual void moveRulerGuide(int id, QMouseEvent *event) = 0;
    virtual void releaseRulerGuide(int id) = 0;

protected:
    virtual ~IRulerHost() = default;
};
