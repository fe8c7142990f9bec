/*
 * Reduces scene mouse, widget mouse, tablet and touch events to one DecodedInput with a phase, a
 * scene position, a pressure and a scene. decodeInput() hands scene mouse events to
 * decodeSceneMouse(), which takes the position it is given; the other kinds need a view, whose
 * transform maps their viewport position to the scene. Fields that an event kind does not carry
 * are left as they were, so `out` should start out default-constructed. After a false result it
 * may already be partly written.
 */
#include "input.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QTabletEvent>
#include <QTouchEvent>

#include <cmath>

namespace kvp {

namespace {

// NaN has to be caught before the clamp, which would turn it into 0 instead of full pressure.
double cleanPressure(double p)
{
    if (std::isnan(p))
        return 1.0;
    return std::min(1.0, std::max(0.0, p));
}

// Viewport pixels -> scene, keeping the sub-pixel part.
QPointF viewportToScene(QGraphicsView *view, const QPointF &viewportPos)
{
    // viewportTransform() leads from scene to viewport, hence the inverse.
    // QGraphicsView::mapToScene() takes whole pixels and would lose the fraction.
    return view->viewportTransform().inverted().map(viewportPos);
}

// Climbs the parents, because a scene event names the viewport as its widget and the view is the
// parent of that. Null when no ancestor is a view.
QGraphicsScene *sceneOfWidget(QWidget *widget)
{
    for (QWidget *w = widget; w != nullptr; w = w->parentWidget()) {
        if (auto *view = qobject_cast<QGraphicsView *>(w))
            return view->scene();
    }
    return nullptr;
}

} // namespace

// `view` serves only as a fallback for events without a widget. When there is a widget but no view
// above it, the scene stays null and `view` is not consulted.
bool decodeSceneMouse(QGraphicsSceneMouseEvent *event, const QPointF &scenePos, QGraphicsView *view,
                      DecodedInput &out)
{
    switch (event->type()) {
    case QEvent::GraphicsSceneMousePress:
        out.phase = InputPhase::Press;
        out.leftButton = event->button() == Qt::LeftButton;
        break;
    // No button causes a move, so leftButton keeps the value the caller passed in.
    case QEvent::GraphicsSceneMouseMove:
        out.phase = InputPhase::Move;
        break;
    case QEvent::GraphicsSceneMouseRelease:
        out.phase = InputPhase::Release;
        out.leftButton = event->button() == Qt::LeftButton;
        break;
    default:
        return false;
    }
    out.source = InputSource::Mouse;
    out.scenePos = scenePos;
    out.pressure = 1.0;
    out.alt = event->modifiers() & Qt::AltModifier;
    out.scene = event->widget() != nullptr ? sceneOfWidget(event->widget())
                                           : (view != nullptr ? view->scene() : nullptr);
    return true;
}

// Scene mouse events are taken first because they carry a scene position already and work with a
// null view; everything after them requires a view with a viewport.
bool decodeInput(QGraphicsView *view, QEvent *event, DecodedInput &out)
{
    if (event == nullptr)
        return false;
    switch (event->type()) {
    case QEvent::GraphicsSceneMousePress:
    case QEvent::GraphicsSceneMouseMove:
    case QEvent::GraphicsSceneMouseRelease: {
        auto *mouse = static_cast<QGraphicsSceneMouseEvent *>(event);
        return decodeSceneMouse(mouse, mouse->scenePos(), view, out);
    }
    default:
        break;
    }
    // The rest arrives on a view and is mapped through it.
    if (view == nullptr || view->viewport() == nullptr)
        return false;
    out.scene = view->scene();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        out.source = InputSource::Mouse;
        out.phase = event->type() == QEvent::MouseButtonPress  ? InputPhase::Press
                    : event->type() == QEvent::MouseMove       ? InputPhase::Move
                                                                : InputPhase::Release;
        // button() is Qt::NoButton for a move, so this is false during a drag even while the left
        // button is held.
        out.leftButton = mouse->button() == Qt::LeftButton;
        out.alt = mouse->modifiers() & Qt::AltModifier;
        out.scenePos = viewportToScene(view, mouse->localPos());
        return true;
    }
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease: {
        auto *tablet = static_cast<QTabletEvent *>(event);
        out.source = InputSource::Tablet;
        out.phase = event->type() == QEvent::TabletPress  ? InputPhase::Press
                    : event->type() == QEvent::TabletMove ? InputPhase::Move
                                                          : InputPhase::Release;
        out.leftButton = true;
        out.eraser = tablet->pointerType() == QTabletEvent::Eraser;
        out.alt = tablet->modifiers() & Qt::AltModifier;
        out.pressure = cleanPressure(tablet->pressure());
        // Works from the global position to keep the sub-pixel part: 500.25 on screen with the
        // viewport at 100 gives 400.25.
        const QPointF local = tablet->globalPosF() - QPointF(view->viewport()->mapToGlobal(QPoint(0, 0)));
        out.scenePos = viewportToScene(view, local);
        return true;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto *touch = static_cast<QTouchEvent *>(event);
        out.source = InputSource::Touch;
        out.phase = event->type() == QEvent::TouchBegin    ? InputPhase::Press
                    : event->type() == QEvent::TouchUpdate ? InputPhase::Move
                    : event->type() == QEvent::TouchEnd    ? InputPhase::Release
                                                           : InputPhase::Cancel;
        out.leftButton = true;
        out.alt = touch->modifiers() & Qt::AltModifier;
        const QList<QTouchEvent::TouchPoint> &points = touch->touchPoints();
        out.multiTouch = points.size() >= 2;
        if (points.isEmpty()) {
            // An event without touch points, such as a cancel, still reports its phase. Its
            // position is NaN, so callers must not use scenePos without testing it.
            out.scenePos = QPointF(qQNaN(), qQNaN());
            return true;
        }
        const QTouchEvent::TouchPoint &first = points.first();
        // A device that does not announce pressure counts as pressing fully, whatever value its
        // points hold.
        const bool hasPressure = touch->device() != nullptr
                                 && (touch->device()->capabilities() & QTouchDevice::Pressure);
        out.pressure = hasPressure ? cleanPressure(first.pressure()) : 1.0;
        // Only the first point steers the stroke; further ones show up in multiTouch alone.
        const QPointF local = first.screenPos() - QPointF(view->viewport()->mapToGlobal(QPoint(0, 0)));
        out.scenePos = viewportToScene(view, local);
        return true;
    }
    default:
        return false;
    }
}

} // namespace kvp
