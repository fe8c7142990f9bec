#pragma once

#include <QPointF>

class QEvent;
class QGraphicsScene;
class QGraphicsSceneMouseEvent;
class QGraphicsView;

namespace kvp {

enum class InputSource { None, Mouse, Tablet, Touch };
enum class InputPhase { Press, Move, Release, Cancel };

// One input event as the stroke logic sees it.
struct DecodedInput
{
    InputSource source = InputSource::None;
    InputPhase phase = InputPhase::Move;
    QPointF scenePos;
    double pressure = 1.0;      // 0 ... 1; NaN counts as 1
    bool leftButton = false;    // a press or release of the left button (pen and touch: always)
    bool eraser = false;        // the pen's eraser end
    bool multiTouch = false;    // two or more touch points
    bool alt = false;
    QGraphicsScene *scene = nullptr; // the scene the event belongs to, when known
};

// Decodes an event for handleInputEvent; false for events the engine does not take.
bool decodeInput(QGraphicsView *view, QEvent *event, DecodedInput &out);
// A scene mouse event at `scenePos`.
bool decodeSceneMouse(QGraphicsSceneMouseEvent *event, const QPointF &scenePos, QGraphicsView *view,
                      DecodedInput &out);

} // namespace kvp
