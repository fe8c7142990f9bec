// CBaseObject: handles — which are offered, where they sit, hit tests, cursors,
// and the drags that move, resize and rotate the object with undo.

#include "framework/BaseObject.h"

#include "BaseObject_p.h"
#include "EditingAids.h"
#include "framework/IFramework.h"
#include "framework/IFrameworkNotify.h"
#include "framework/UndoRedo.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QtMath>

#include <cmath>
#include <utility>

namespace ObjectHandles {

// Maps handle codes to points, cursors and feedback values, and runs a drag across the press, move
// and release events. recalHandlePosData() decides which codes are offered; hit tests and painting
// both walk that list and place each code through position(), so what is drawn and what can be
// grabbed agree. A press stores the start geometry in m_priv->drag, every move computes the object
// from that start, and then release records the undo or Escape restores the saved states. A drag
// is live exactly while drag.action is not ACT_NONE. Handle distances are in item units times
// handleScale, which must follow the zoom.
QPointF position(int code, const QRectF &rect, double scale)
{
    const QPointF centre = rect.center();
    switch (code) {
    case CObjAction::ACT_RESIZE_TOP_LEFT:
        return rect.topLeft();
    case CObjAction::ACT_RESIZE_BOTTOM_RIGHT:
        return rect.bottomRight();
    case CObjAction::ACT_RESIZE_TOP_RIGHT:
        return rect.topRight();
    case CObjAction::ACT_RESIZE_BOTTOM_LEFT:
        return rect.bottomLeft();
    case CObjAction::ACT_RESIZE_TOP:
        return QPointF(centre.x(), rect.top());
    case CObjAction::ACT_RESIZE_BOTTOM:
        return QPointF(centre.x(), rect.bottom());
    case CObjAction::ACT_RESIZE_LEFT:
        return QPointF(rect.left(), centre.y());
    case CObjAction::ACT_RESIZE_RIGHT:
        return QPointF(rect.right(), centre.y());
    case CObjAction::ACT_ROTATE:
        // Item y grows downwards, so this lies above the top edge. At zoom 2 the scale is 0.5, and
        // half the distance in item units gives the same distance on screen.
        return QPointF(centre.x(), rect.top() - kRotateDistance * scale);
    default:
        // ACT_MOVE has no point of its own and ends up here; hitHandle() and paint() skip it
        // before asking.
        return centre;
    }
}

int feedbackHandle(int code)
{
    switch (code) {
    case CObjAction::ACT_RESIZE_TOP_LEFT:
        return RFH_TOP_LEFT;
    case CObjAction::ACT_RESIZE_TOP:
        return RFH_TOP;
    case CObjAction::ACT_RESIZE_TOP_RIGHT:
        return RFH_TOP_RIGHT;
    case CObjAction::ACT_RESIZE_RIGHT:
        return RFH_RIGHT;
    case CObjAction::ACT_RESIZE_BOTTOM_RIGHT:
        return RFH_BOTTOM_RIGHT;
    case CObjAction::ACT_RESIZE_BOTTOM:
        return RFH_BOTTOM;
    case CObjAction::ACT_RESIZE_BOTTOM_LEFT:
        return RFH_BOTTOM_LEFT;
    case CObjAction::ACT_RESIZE_LEFT:
        return RFH_LEFT;
    default:
        return 0;
    }
}

QString cursorName(int code, bool stretchMode)
{
    switch (code) {
    case CObjAction::ACT_MOVE:
        return QStringLiteral("moveshape");
    case CObjAction::ACT_ROTATE:
        return QStringLiteral("rotate");
    case CObjAction::ACT_RESIZE_TOP_LEFT:
    case CObjAction::ACT_RESIZE_BOTTOM_RIGHT:
        return QStringLiteral("SizeFDiagCursor");
    case CObjAction::ACT_RESIZE_TOP_RIGHT:
    case CObjAction::ACT_RESIZE_BOTTOM_LEFT:
        return QStringLiteral("SizeBDiagCursor");
    case CObjAction::ACT_RESIZE_TOP:
    case CObjAction::ACT_RESIZE_BOTTOM:
        // stretchMode swaps only the cursors of the four edges; corners keep their diagonals in
        // both modes.
        return stretchMode ? QStringLiteral("SizeHorCursor") : QStringLiteral("SizeVerCursor");
    case CObjAction::ACT_RESIZE_LEFT:
    case CObjAction::ACT_RESIZE_RIGHT:
        return stretchMode ? QStringLiteral("SizeVerCursor") : QStringLiteral("SizeHorCursor");
    case CObjAction::ACT_MOVE_SELECTION:
        return QStringLiteral("move_selection");
    case CObjAction::ACT_MOVE_SELECTED_PIXELS:
        return QStringLiteral("move_selected_image");
    case CObjAction::ACT_WARP_ADD_POINT:
        return QStringLiteral("control_warp_add_point");
    case CObjAction::ACT_WARP_MOVE_POINT:
        return QStringLiteral("control_warp_move_point");
    default:
        return QString();
    }
}

QRectF bounds(const QRectF &rect, double scale)
{
    // Must enclose everything paint() draws and hitHandle() accepts, because boundingRect() adds
    // this area while the object is selected with its handles shown. The top grows by the rotate
    // distance as well, since that handle stands above the rectangle.
    const double margin = (kHitSize / 2 + 1) * scale;
    return rect.adjusted(-margin, -margin - kRotateDistance * scale, margin, margin);
}

} // namespace ObjectHandles

namespace {

// Corners first: where handles overlap on a small object, corners win.
constexpr int kResizeCodes[] = {CObjAction::ACT_RESIZE_TOP_LEFT, CObjAction::ACT_RESIZE_BOTTOM_RIGHT,
                                CObjAction::ACT_RESIZE_TOP_RIGHT, CObjAction::ACT_RESIZE_BOTTOM_LEFT,
                                CObjAction::ACT_RESIZE_TOP, CObjAction::ACT_RESIZE_BOTTOM,
                                CObjAction::ACT_RESIZE_LEFT, CObjAction::ACT_RESIZE_RIGHT};
// Shift snaps a rotation to steps of this many degrees.
constexpr double kRotateStep = 15.0;
// A resize never makes a side shorter than this.
constexpr double kMinSide = 1.0;

// Item units per screen pixel at the framework's zoom.
double currentHandleScale()
{
    IFramework *framework = GetFramework();
    const double zoom = framework ? framework->getZoom() : 1.0;
    // Zoom 2 gives 0.5 and zoom 0.5 gives 2. A missing framework or a zoom that is zero, negative
    // or not finite falls back to 1, so the scale is always positive.
    return qIsFinite(zoom) && zoom > 0 ? 1.0 / zoom : 1.0;
}

// Answers the first offered code whose square holds `p`, so the order of offeredHandles is the
// priority where squares overlap. `p` is in item coordinates, which makes the squares turn with
// the object.
int hitHandle(const CBaseObjectPrivate &d, const QRectF &rect, const QPainterPath &shape,
              const QPointF &p)
{
    const double half = ObjectHandles::kHitSize * d.handleScale / 2;
    for (int code : d.offeredHandles) {
        if (code == CObjAction::ACT_MOVE)
            continue;
        const QPointF c = ObjectHandles::position(code, rect, d.handleScale);
        if (qAbs(p.x() - c.x()) <= half && qAbs(p.y() - c.y()) <= half)
            return code;
    }
    // The body comes last so that a handle lying over it wins. It is tested against the shape, not
    // the rectangle, so an object with its own region is grabbed only inside that region.
    if (d.offeredHandles.contains(CObjAction::ACT_MOVE) && shape.contains(p))
        return CObjAction::ACT_MOVE;
    return CObjAction::ACT_NONE;
}

// This and the three tests below say which sides a code drags. A corner answers true for one
// horizontal and one vertical side, which lets resizedRect() treat corners and edges alike.
bool movesLeft(int code)
{
    return code == CObjAction::ACT_RESIZE_TOP_LEFT || code == CObjAction::ACT_RESIZE_BOTTOM_LEFT
        || code == CObjAction::ACT_RESIZE_LEFT;
}

bool movesRight(int code)
{
    return code == CObjAction::ACT_RESIZE_TOP_RIGHT || code == CObjAction::ACT_RESIZE_BOTTOM_RIGHT
        || code == CObjAction::ACT_RESIZE_RIGHT;
}

bool movesTop(int code)
{
    return code == CObjAction::ACT_RESIZE_TOP_LEFT || code == CObjAction::ACT_RESIZE_TOP_RIGHT
        || code == CObjAction::ACT_RESIZE_TOP;
}

bool movesBottom(int code)
{
    return code == CObjAction::ACT_RESIZE_BOTTOM_LEFT || code == CObjAction::ACT_RESIZE_BOTTOM_RIGHT
        || code == CObjAction::ACT_RESIZE_BOTTOM;
}

// The rectangle a resize handle gives with the pointer at `p` (start frame):
// the opposite side or corner stays, no side gets shorter than kMinSide, and
// with keepAspect a corner keeps the start proportions.
QRectF resizedRect(int code, const QRectF &start, const QPointF &p, bool keepAspect)
{
    double left = start.left(), top = start.top(), right = start.right(), bottom = start.bottom();
    // Stopping at the opposite side means a drag never mirrors the rectangle: with sides at 0 and
    // 100, a left handle pulled to 150 gives min(150, 99) = 99, a width of 1.
    if (movesLeft(code))
        left = qMin(p.x(), right - kMinSide);
    if (movesRight(code))
        right = qMax(p.x(), left + kMinSide);
    if (movesTop(code))
        top = qMin(p.y(), bottom - kMinSide);
    if (movesBottom(code))
        bottom = qMax(p.y(), top + kMinSide);
    const bool corner = (movesLeft(code) || movesRight(code)) && (movesTop(code) || movesBottom(code));
    // Without a known start size there are no proportions to keep.
    if (keepAspect && corner && start.width() > 0 && start.height() > 0) {
        const double sx = (right - left) / start.width();
        const double sy = (bottom - top) / start.height();
        // The axis that changed more, in proportion, sets the scale for both. A 100 x 50 start
        // with its bottom right corner pulled to (150, 60) has sx = 1.5 and sy = 1.2, so s = 1.5
        // and the result is 150 x 75.
        double s = qAbs(sx - 1) >= qAbs(sy - 1) ? sx : sy;
        // The clamps above hold for each side alone, but a common scale could still push the other
        // side below the minimum. For 100 x 50 the floor is max(0.01, 0.02) = 0.02, which gives 2
        // x 1.
        s = qMax(s, qMax(kMinSide / start.width(), kMinSide / start.height()));
        const double w = start.width() * s;
        const double h = start.height() * s;
        // Only the dragged sides are recomputed, measured from the opposite ones, which still have
        // their start values.
        if (movesLeft(code))
            left = right - w;
        else
            right = left + w;
        if (movesTop(code))
            top = bottom - h;
        else
            bottom = top + h;
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// In degrees from the positive x axis. With y growing downwards, positive is clockwise on screen,
// the same sense as the item's rotation: (0, 10) gives 90 and (0, -10) gives -90.
double angleOf(const QPointF &v)
{
    return qRadiansToDegrees(std::atan2(v.y(), v.x()));
}

double normalisedDegrees(double degrees)
{
    // fmod() keeps the sign of its argument, hence the correction below: -30 becomes 330, and 725
    // becomes 5.
    double d = std::fmod(degrees, 360.0);
    if (d < 0)
        d += 360.0;
    return d;
}

// The other selected objects that a move of `self` takes along, each with its start position in
// its own parent's coordinates. Their saved states stay empty here; mouseMoveEvent() fills them on
// the first move.
QList<MoveCompanion> selectedCompanions(CBaseObject *self)
{
    QList<MoveCompanion> result;
    QGraphicsScene *scene = self->scene();
    if (!scene)
        return result;
    const QList<QGraphicsItem *> selected = scene->selectedItems();
    for (QGraphicsItem *item : selected) {
        auto *obj = dynamic_cast<CBaseObject *>(item);
        // Ancestors and descendants of `self` are left out because a child already follows its
        // parent; moving both would shift the child twice.
        if (!obj || obj == self || self->isAncestorOf(obj) || obj->isAncestorOf(self))
            continue;
        // An object inside a selected group moves with its group.
        bool insideSelected = false;
        for (QGraphicsItem *up = item->parentItem(); up && !insideSelected; up = up->parentItem())
            insideSelected = up->isSelected();
        // Locked or unmovable objects stay where they are while the rest of the selection moves.
        if (insideSelected || obj->groupLocked() || !obj->canDo(CD_MOVE))
            continue;
        result.append({obj, obj->pos(), QByteArray()});
    }
    return result;
}

} // namespace

QVariant CBaseObject::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // This change arrives before the selected flag flips, so the scene is told while
    // boundingRect() still gives the old area. The offered list has to wait for
    // ItemSelectedHasChanged, because recalHandlePosData() reads isSelected().
    if (change == ItemSelectedChange) {
        // The handles widen the bounds while selected.
        prepareGeometryChange();
        // Refreshed now because boundingRect() uses the scale as soon as the object counts as
        // selected.
        m_priv->handleScale = currentHandleScale();
    } else if (change == ItemSelectedHasChanged) {
        recalHandlePosData();
    }
    switch (change) {
    // Notices after the fact: the scene ignores what they answer, and the value
    // (a scene or parent pointer among them, dear to copy) is not copied back.
    case ItemEnabledHasChanged:
    case ItemPositionHasChanged:
    case ItemSelectedHasChanged:
    case ItemVisibleHasChanged:
    case ItemParentHasChanged:
    case ItemChildAddedChange:
    case ItemChildRemovedChange:
    case ItemTransformHasChanged:
    case ItemSceneHasChanged:
    case ItemCursorHasChanged:
    case ItemToolTipHasChanged:
    case ItemFlagsHaveChanged:
    case ItemZValueHasChanged:
    case ItemOpacityHasChanged:
    case ItemScenePositionHasChanged:
    case ItemRotationHasChanged:
    case ItemScaleHasChanged:
    case ItemTransformOriginPointHasChanged:
        return QVariant();
    default:
        // What the item's own handler answers for every change it may adjust
        // (the text item has none of its own): the value as it came.
        return value;
    }
}

// A point on an offered handle counts as inside even where the shape does not reach, as with the
// rotate handle above the top edge. It relies on the list as last computed, unlike
// HitTestHandle().
bool CBaseObject::contains(const QPointF &point) const
{
    const QPainterPath body = shape();
    return body.contains(point) || hitHandle(*m_priv, m_objRect, body, point) != CObjAction::ACT_NONE;
}

// Disabling ACT_MOVE stops drags by the body. The codes form a set, so disabling one twice is
// undone by enabling it once.
void CBaseObject::setHandlesDisable(int action, bool disable)
{
    if (disable)
        m_priv->disabledHandles.insert(action);
    else
        m_priv->disabledHandles.remove(action);
    recalHandlePosData();
    QGraphicsTextItem::update();
}

void CBaseObject::setShowHandles(QGraphicsItem *item, bool show, bool update)
{
    if (m_priv->showHandles != show) {
        // Has to come before the flag changes, since boundingRect() depends on showHandles.
        prepareGeometryChange();
        m_priv->showHandles = show;
        recalHandlePosData();
    }
    if (update)
        QGraphicsTextItem::update();
}

void CBaseObject::updataHandlePosition()
{
    // Called when the zoom changed: handles keep their size on screen.
    prepareGeometryChange();
    m_priv->handleScale = currentHandleScale();
    recalHandlePosData();
    QGraphicsTextItem::update();
}

// Rebuilds the list of offered codes, not their points, which position() works out when needed.
// The order appended is the hit priority: rotate, corners, edges, body.
void CBaseObject::recalHandlePosData()
{
    QList<int> offered;
    const QVariant creationMark = data(kItemDataCreationDrag);
    // Pending needs both an unfinished object and a mark that is present and false. An object with
    // no mark, or with a true one, gets its handles even before creation is finished.
    const bool creationPending = !m_bCreateFinished && creationMark.isValid() && !creationMark.toBool();
    if (!creationPending && !groupLocked()) {
        const QSet<int> &disabled = m_priv->disabledHandles;
        if (isSelected() && m_priv->showHandles) {
            if (canDo(CD_ROTATE) && !disabled.contains(CObjAction::ACT_ROTATE))
                offered.append(CObjAction::ACT_ROTATE);
            // An object without a size has nothing to scale.
            if (canDo(CD_RESIZE) && m_objRect.width() > 0 && m_objRect.height() > 0) {
                for (int code : kResizeCodes) {
                    if (!disabled.contains(code))
                        offered.append(code);
                }
            }
        }
        // Does not ask for selection or shown handles, so one press can select an unselected
        // object and start moving it.
        if (canDo(CD_MOVE) && canDo(CD_MOUSE_MOVE_SELECT) && !disabled.contains(CObjAction::ACT_MOVE))
            offered.append(CObjAction::ACT_MOVE);
    }
    m_priv->offeredHandles = offered;
}

int CBaseObject::HitTestHandle(const QPointF &itemPos)
{
    // Rebuilt before each test so that a change of lock, size or permitted actions since the last
    // call counts.
    recalHandlePosData();
    return hitHandle(*m_priv, m_objRect, shape(), itemPos);
}

bool CBaseObject::CheckHitTestHandlers(const QPointF &scenePos, CObjAction::ACT_Def &action)
{
    // `action` is written on a miss too, as ACT_NONE.
    action = CObjAction::ACT_Def(HitTestHandle(mapFromScene(scenePos)));
    return action != CObjAction::ACT_NONE;
}

bool CBaseObject::isActionResize()
{
    return CObjAction::isResize(m_priv->currentAction);
}

int CBaseObject::getCurrentAction()
{
    return m_priv->currentAction;
}

QString CBaseObject::getCurrentCursor(const QPointF &itemPos, Qt::KeyboardModifiers modifiers)
{
    // During a drag the cursor stays the one of the handle being dragged.
    const int code = m_priv->drag.action != CObjAction::ACT_NONE ? m_priv->drag.action
                                                                  : HitTestHandle(itemPos);
    return ObjectHandles::cursorName(code, m_objectData.stretchMode);
}

void CBaseObject::paint(QGraphicsItem *item, QPainter *painter, const QStyleOptionGraphicsItem *option,
                        QWidget *widget)
{
    // The root side draws the selection frame and the handles on top of the content.
    if (!item || !painter || !isSelected() || !m_priv->showHandles || isPaintIntoImage() ||
        !EditingAids::shownIn(widget))
        return;
    const QVariant creationMark = data(kItemDataCreationDrag);
    if (!m_bCreateFinished && creationMark.isValid() && !creationMark.toBool())
        return;
    const double scale = m_priv->handleScale;
    const QColor accent(0, 120, 215);
    painter->save();
    // A cosmetic pen of width 0 stays one pixel wide at any zoom, while the handle sizes below
    // depend on `scale` for that.
    QPen frame(accent, 0, Qt::DashLine);
    frame.setCosmetic(true);
    painter->setPen(frame);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(m_objRect);
    QPen outline(accent, 0);
    outline.setCosmetic(true);
    painter->setPen(outline);
    painter->setBrush(Qt::white);
    const double half = ObjectHandles::kSize * scale / 2;
    for (int code : qAsConst(m_priv->offeredHandles)) {
        if (code == CObjAction::ACT_MOVE)
            continue;
        const QPointF c = ObjectHandles::position(code, m_objRect, scale);
        if (code == CObjAction::ACT_ROTATE) {
            painter->drawLine(QPointF(m_objRect.center().x(), m_objRect.top()), c);
            painter->drawEllipse(c, half, half);
        } else {
            painter->drawRect(QRectF(c.x() - half, c.y() - half, 2 * half, 2 * half));
        }
    }
    painter->restore();
}

// --- handle drags -------------------------------------------------------------

bool CBaseObject::sceneEvent(QEvent *event)
{
    bool handled = false;
    // The result comes back through the captured flag, as the call runs inside the wrapper.
    textItemEvent([&] { handled = QGraphicsTextItem::sceneEvent(event); });
    return handled;
}

void CBaseObject::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (!event)
        return;
    // Only the left button can grab a handle; other buttons, and presses that hit nothing, go to
    // the text item.
    const int code = event->button() == Qt::LeftButton
        ? HitTestHandle(mapFromScene(event->scenePos())) : int(CObjAction::ACT_NONE);
    if (code == CObjAction::ACT_NONE) {
        textItemEvent([&] { QGraphicsTextItem::mousePressEvent(event); });
        return;
    }
    // A press on the body selects as the scene does (Ctrl toggles on release).
    if (code == CObjAction::ACT_MOVE)
        QGraphicsItem::mousePressEvent(event);
    HandleDrag &drag = m_priv->drag;
    drag = HandleDrag();
    drag.action = code;
    drag.pressScenePos = event->scenePos();
    // Kept because the live transforms change with every step of the drag, while rotating and
    // resizing need the frame as it was at the press.
    drag.startToScene = sceneTransform();
    // Without a parent, the scene's coordinates are the parent's.
    drag.startToParent = parentItem() ? itemTransform(parentItem()) : sceneTransform();
    drag.startPos = pos();
    drag.startRect = m_objRect;
    drag.startRotation = rotation();
    // Gathered after the base handler has updated the selection; read earlier, a plain press on an
    // unselected object would drag the previous selection along.
    if (code == CObjAction::ACT_MOVE)
        drag.companions = selectedCompanions(this);
    m_priv->currentAction = code;
    // The base handler may have ignored the event. Accepting it keeps this item the mouse grabber,
    // so the moves and the release arrive here.
    event->accept();
}

void CBaseObject::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!event)
        return;
    HandleDrag &drag = m_priv->drag;
    // Presses that started no drag never move the object (locked, not movable).
    if (drag.action == CObjAction::ACT_NONE)
        return;
    const QPointF scenePos = event->scenePos();
    if (!qIsFinite(scenePos.x()) || !qIsFinite(scenePos.y()))
        return;
    // Saved on the first move rather than at the press, so a plain click serialises nothing. A
    // resize step that returns early leaves `changed` false, and the next move saves again from
    // the still untouched state.
    if (!drag.changed) {
        // Keep what the drag may have to roll back (Escape) or undo.
        drag.before = objectStateBytes(this);
        QDataStream none(QByteArray{});
        SetAttribute(ATTR_SNAPSHOT, none, false, false);
        for (MoveCompanion &companion : drag.companions)
            companion.before = objectStateBytes(companion.obj);
    }
    IFrameworkNotify *sink = frameworkSink();
    if (drag.action == CObjAction::ACT_MOVE) {
        // Each object's shift is measured in its own parent's coordinates: under a parent scaled
        // by 2, a pointer travel of 10 scene units moves the object by 5.
        const auto toParent = [](QGraphicsItem *item, const QPointF &p) {
            return item->parentItem() ? item->parentItem()->mapFromScene(p) : p;
        };
        // Counted from the start position, so rounding does not add up over many moves. Undo is
        // off for every step because the release records the whole drag.
        setPos(drag.startPos + toParent(this, scenePos) - toParent(this, drag.pressScenePos), false);
        for (const MoveCompanion &companion : qAsConst(drag.companions)) {
            if (companion.obj)
                companion.obj->setPos(companion.startPos + toParent(companion.obj, scenePos)
                                          - toParent(companion.obj, drag.pressScenePos),
                                      false);
        }
        drag.changed = true;
        if (sink)
            sink->moveFeedback(CObjAction::ACT_MOVE, this);
    } else if (drag.action == CObjAction::ACT_ROTATE) {
        const QPointF centre = drag.startToScene.map(drag.startRect.center());
        // The turn is the change of the pointer's angle about the centre, added to the start
        // rotation. An unturned object's handle is pressed straight above the centre, at -90; with
        // the pointer to the right, at 0, the result is 0 + 0 + 90 = 90.
        double degrees = drag.startRotation + angleOf(scenePos - centre)
            - angleOf(drag.pressScenePos - centre);
        if (event->modifiers() & Qt::ShiftModifier)
            degrees = qRound(degrees / kRotateStep) * kRotateStep;
        setRotate(normalisedDegrees(degrees), QPointF(), false);
        drag.changed = true;
        // Rounding can lift 359.7 to 360; the remainder reports that as 0.
        if (sink)
            sink->rotateFeedback(qRound(normalisedDegrees(rotation())) % 360, this);
    } else if (CObjAction::isResize(drag.action)) {
        // Resizing needs a known size; without one the drag changes nothing.
        if (drag.startRect.width() <= 0 || drag.startRect.height() <= 0)
            return;
        bool invertible = false;
        // The pointer is taken back into the object's frame at the press, the frame startRect
        // belongs to. A transform that cannot be inverted, such as a zero scale, leaves the object
        // alone.
        const QPointF local = drag.startToScene.inverted(&invertible).map(scenePos);
        if (!invertible)
            return;
        const QRectF target = resizedRect(drag.action, drag.startRect, local,
                                          event->modifiers() & Qt::ShiftModifier);
        setSize(target.size(), false, false);
        // Put the new rectangle where the drag drew it: its centre lands on the
        // centre of `target` in the start frame.
        const QPointF wanted = drag.startToParent.map(target.center());
        // setSize() starts the rectangle at (0, 0) again, so the position must carry the shift.
        // For an unturned 100 x 50 object at (0, 0) with its left handle at -20, the target centre
        // is x = 40 while the new 120 wide rectangle has its centre at 60, so the position moves
        // by -20. Matching centres also holds for turned objects, which turn about their centre.
        QGraphicsTextItem::setPos(pos() + wanted - mapToParent(m_objRect.center()));
        drag.changed = true;
        if (sink)
            sink->resizeFeedback(ObjectHandles::feedbackHandle(drag.action), this);
    }
    event->accept();
}

void CBaseObject::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (!event)
        return;
    // The drag is taken out and cleared first, so anything called from here on finds no drag in
    // progress.
    HandleDrag drag = std::exchange(m_priv->drag, HandleDrag());
    m_priv->currentAction = CObjAction::ACT_NONE;
    if (drag.action == CObjAction::ACT_NONE) {
        textItemEvent([&] { QGraphicsTextItem::mouseReleaseEvent(event); });
        return;
    }
    if (!drag.changed) {
        // The button went up without a move, so this was a click; the base handler finishes the
        // selection it began at the press.
        if (drag.action == CObjAction::ACT_MOVE)
            QGraphicsItem::mouseReleaseEvent(event);
        return;
    }
    const char *text = drag.action == CObjAction::ACT_MOVE
        ? UndoText::Move : (drag.action == CObjAction::ACT_ROTATE ? UndoText::Rotate : UndoText::Resize);
    CUndoRedo *undo = CUndoRedo::GetInstance();
    // One macro around all the records makes a move of several objects a single undo step.
    const bool several = !drag.companions.isEmpty();
    if (several)
        undo->beginMacro(QString::fromLatin1(text));
    recordObjectChange(this, drag.before, text);
    for (const MoveCompanion &companion : qAsConst(drag.companions))
        recordObjectChange(companion.obj, companion.before, text);
    if (several)
        undo->endMacro();
    if (IFrameworkNotify *sink = frameworkSink()) {
        // The last argument is 1 for a move and 0 for a rotation or resize.
        sink->notify(NC_GEOMETRY_CHANGED, 0, static_cast<CKVRootObject *>(this),
                     drag.action == CObjAction::ACT_MOVE ? 1 : 0);
        sink->feedbackEnd();
    }
    event->accept();
}

void CBaseObject::keyPressEvent(QKeyEvent *event)
{
    if (!event)
        return;
    if (event->key() != Qt::Key_Escape || m_priv->drag.action == CObjAction::ACT_NONE) {
        textItemEvent([&] { QGraphicsTextItem::keyPressEvent(event); });
        return;
    }
    // Escape during a drag puts everything back as it was at the press.
    HandleDrag drag = std::exchange(m_priv->drag, HandleDrag());
    m_priv->currentAction = CObjAction::ACT_NONE;
    if (drag.changed) {
        // This object goes back through the snapshot taken on the first move, the companions
        // through their own saved bytes. Nothing is recorded for undo, since the drag leaves no
        // change.
        QDataStream none(QByteArray{});
        SetAttribute(ATTR_RESTORE_SNAPSHOT, none, false, false);
        for (const MoveCompanion &companion : qAsConst(drag.companions)) {
            if (!companion.obj)
                continue;
            QDataStream in(companion.before);
            // The version has to match the one the bytes were written with, or the fields may be
            // read wrongly.
            in.setVersion(QDataStream::Qt_5_15);
            companion.obj->load(in);
        }
        if (IFrameworkNotify *sink = frameworkSink())
            sink->feedbackEnd();
    }
    // The button is still down, so the item would otherwise go on receiving the mouse. Only the
    // current grabber may let go, hence the test.
    if (scene() && scene()->mouseGrabberItem() == this)
        ungrabMouse();
    event->accept();
}

void CBaseObject::keyReleaseEvent(QKeyEvent *event)
{
    // Key releases play no part in a drag, so they go to the text item even while one is running.
    if (event)
        textItemEvent([&] { QGraphicsTextItem::keyReleaseEvent(event); });
}
