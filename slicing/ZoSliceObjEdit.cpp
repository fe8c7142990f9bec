// The slice object's editing with mouse and keys: pointer zones around the
// selected user slice, press-move-release, the resize corners and the keys.
// The pointer handlers compute the drag feedback (snapped points, rectangle,
// snap lines); the painting only draws what they left.

#include "slicing/ZoSliceObj.h"

#include "slicing/SliceHost.h"

#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>

#include <cmath>

namespace {

// Maps a zone to a cursor name. Opposite corners share a diagonal cursor, and the default branch
// also serves ZONE_NONE, where Ctrl means selecting and its absence drawing a new slice.
QString editZoneCursor(int zone, bool ctrl, bool alt)
{
    switch (zone) {
    case CZoSliceObj::ZONE_INSIDE:
        return alt ? QStringLiteral("copy_cut_slice") : QStringLiteral("select_cut_slice");
    case CZoSliceObj::ZONE_TOP:
    case CZoSliceObj::ZONE_BOTTOM:
        return QStringLiteral("SizeVerCursor");
    case CZoSliceObj::ZONE_LEFT:
    case CZoSliceObj::ZONE_RIGHT:
        return QStringLiteral("SizeHorCursor");
    case CZoSliceObj::ZONE_TOP_LEFT:
    case CZoSliceObj::ZONE_BOTTOM_RIGHT:
        return QStringLiteral("SizeFDiagCursor");
    case CZoSliceObj::ZONE_TOP_RIGHT:
    case CZoSliceObj::ZONE_BOTTOM_LEFT:
        return QStringLiteral("SizeBDiagCursor");
    default:
        return ctrl ? QStringLiteral("select_cut_slice") : QStringLiteral("create_cut_slice");
    }
}

// p rounded to whole pixels, halves upward.
QPointF editRounded(const QPointF &p)
{
    // Adding 0.5 before floor sends halves up for negative values too: -2.5 becomes -2.
    return QPointF(std::floor(p.x() + 0.5), std::floor(p.y() + 0.5));
}

} // namespace

// Tells which part of the selected user slice p touches. Without a selection, or with an automatic
// slice selected, there is no zone, so a drag never resizes such a slice. The order of the tests
// matters: first the inside, then everything beyond the border band, and only then the corners and
// edges.
int CZoSliceObj::zoneAt(const QPointF &p) const
{
    const CSliceItem selected = getCurSelectSlice();
    if (selected.rcSlice.isNull() || !selected.isUser())
        return ZONE_NONE;
    const QRect R = getCurSelectSliceRect();
    // The tolerance is divided by the zoom, so the grip band keeps about the same width on screen:
    // 10 units at zoom 1, 5 at zoom 2. It is rounded up to whole units.
    const int t = int(std::ceil(10.0f / currentZoom()));
    const QRect outer = R.adjusted(-t, -t, t, t);
    const QRect inner = R.adjusted(t, t, -t, -t);
    const QPoint q = p.toPoint();
    if (inner.contains(q))
        return ZONE_INSIDE;
    if (!outer.contains(q))
        return ZONE_NONE;
    // QRect::right() and bottom() lie one pixel inside, so the far edges are computed as start
    // plus size.
    const int xs[2] = {R.left(), R.left() + R.width()};
    const int ys[2] = {R.top(), R.top() + R.height()};
    bool inCorner = false;
    for (int y : ys) {
        for (int x : xs)
            inCorner = inCorner || QRect(x - t, y - t, 2 * t, 2 * t).contains(q);
    }
    const bool nearLeft = std::fabs(p.x() - R.left()) < t;
    const bool nearRight = std::fabs(p.x() - R.left() - R.width()) < t;
    const bool nearTop = std::fabs(p.y() - R.top()) < t;
    const bool nearBottom = std::fabs(p.y() - R.top() - R.height()) < t;
    if (!inCorner) {
        // On a slice thinner than the band both opposite edges can be near; top wins over bottom,
        // and left over right.
        if (nearTop)
            return ZONE_TOP;
        if (nearBottom)
            return ZONE_BOTTOM;
        if (nearLeft)
            return ZONE_LEFT;
        if (nearRight)
            return ZONE_RIGHT;
        return ZONE_NONE;
    }
    // Corners can be gripped only while Ctrl is held; otherwise their squares count as no zone at
    // all, not as one of the adjoining edges.
    if (!m_bCtrlDown)
        return ZONE_NONE;
    if (nearLeft && nearTop)
        return ZONE_TOP_LEFT;
    if (nearLeft && nearBottom)
        return ZONE_BOTTOM_LEFT;
    if (nearRight && nearTop)
        return ZONE_TOP_RIGHT;
    if (nearRight && nearBottom)
        return ZONE_BOTTOM_RIGHT;
    return ZONE_NONE;
}

void CZoSliceObj::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    const QPointF p = event->pos();
    const Qt::KeyboardModifiers mods = event->modifiers();
    // The modifiers must be stored first, because zoneAt below reads m_bCtrlDown to decide about
    // the corners.
    m_bAltDown = mods.testFlag(Qt::AltModifier);
    m_bShiftDown = mods.testFlag(Qt::ShiftModifier);
    m_bCtrlDown = mods.testFlag(Qt::ControlModifier);
    event->accept();
    if (event->button() != Qt::LeftButton) {
        // The right button's menu belongs to the slice context menu.
        if (event->button() == Qt::RightButton)
            showSliceMenu(editRounded(p));
        return;
    }
    // Zone and rectangle are taken from the selection as it was before this press; the Ctrl branch
    // below may select another slice.
    m_nPressZone = zoneAt(p);
    m_ptPress = editRounded(p);
    m_rcPressSelect = getCurSelectSliceRect();
    m_bMoving = false;
    // Phase 1 means pressed but not yet moved. The first move turns it into 2 and sets m_bMoving,
    // which is how the release tells a click from a drag.
    m_nDragPhase = 1;
    m_ptCurrent = m_ptPress;
    m_bPressed = true;
    m_listSnapLine.clear();
    m_rcDragPreview = QRect();
    m_rcResizePreview = QRect();

    const CSliceItem found = sliceAt(m_ptPress);
    const bool exists = !found.rcSlice.isNull();
    if (m_bCtrlDown) {
        if (exists && found.isUser()) {
            // A Ctrl press selects a user slice at once, while an automatic one waits for the
            // release. The flag is set in both lists, as each holds its own record of the slice.
            setAllSelected(false);
            for (CSliceItem &user : m_listUserSlice) {
                if (user.rcSlice == found.rcSlice) {
                    user.bSelect = true;
                    break;
                }
            }
            const int position = allSlicePosition(found);
            if (position >= 0)
                m_listAllSlice[position].bSelect = true;
            repaint();
        }
        if (ISliceHost *h = host())
            h->sliceSelectChanged();
    }
    // The record was fetched before the Ctrl branch changed the selection, so a copy drag needs a
    // slice that was already selected when the button went down.
    if (m_bAltDown && exists && found.isUser() && found.bSelect)
        m_bCopyDrag = true;
}

void CZoSliceObj::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    const QPointF p = event->pos();
    if (m_bPressed) {
        if (m_nDragPhase == 1) {
            m_bMoving = true;
            m_nDragPhase = 2;
        }
        m_ptCurrent = p;
        // Any border or corner zone turns the drag into a resize, and the zone stays the one of
        // the press wherever the pointer goes.
        if (!m_bResizing && m_nPressZone != ZONE_NONE && m_nPressZone != ZONE_INSIDE)
            m_bResizing = true;
    }
    // While Shift is held the resize points do not follow the pointer, and the cursor is left as
    // it is.
    if (!m_bShiftDown) {
        if (m_bResizing)
            updateResizeRect(m_nPressZone, p);
        else if (!m_bMoving)
            setHoverCursor(p);
    }
    if (m_bPressed) {
        updateDragFeedback();
        repaint();
    }
}

void CZoSliceObj::setHoverCursor(const QPointF &p)
{
    const int zone = zoneAt(p);
    // Zones numbered below ZONE_TOP_LEFT set the cursor at any time, those from it upward only
    // with Ctrl. Renumbering the zones would change this.
    if (zone < ZONE_TOP_LEFT || m_bCtrlDown)
        setCursorName(editZoneCursor(zone, m_bCtrlDown, m_bAltDown));
}

void CZoSliceObj::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    if (!m_bPressed && !m_bShiftDown && sliceToolActive())
        setHoverCursor(event->pos());
}

// Rebuilds the snap lines and preview rectangles from the current points and modifier flags. Mouse
// moves call it, and so do key changes during a press, so it starts by dropping the earlier
// results.
void CZoSliceObj::updateDragFeedback()
{
    m_listSnapLine.clear();
    m_rcDragPreview = QRect();
    m_rcResizePreview = QRect();
    if (m_bMoving && !m_bResizing) {
        clampToCanvas(m_ptCurrent);
        CSliceItem under;
        // Drawing a new slice: the press began on no user slice, or Shift without Alt asks for one
        // on top of an existing slice. Both corners of the new rectangle are snapped then; moving
        // a slice leaves these points unsnapped.
        if (!userSliceAt(m_ptPress, under) || (m_bShiftDown && !m_bAltDown)) {
            snapPoint(m_ptPress, QRect());
            snapPoint(m_ptCurrent, QRect());
        }
        // Remembers how many lines belong to the points, so that a rectangle without area can drop
        // those added after them.
        const int pointLines = m_listSnapLine.size();
        QRectF rect;
        currentDragRect(rect, true);
        if (rect.width() > 0 && rect.height() > 0)
            m_rcDragPreview = rect.toRect();
        else
            m_listSnapLine = m_listSnapLine.mid(0, pointLines);
    }
    if (m_bResizing) {
        // Both corners are snapped against the same rectangle, taken before either has shifted.
        const QRect before(m_ptResizeFrom.toPoint(), m_ptResizeTo.toPoint());
        snapPoint(m_ptResizeFrom, before);
        snapPoint(m_ptResizeTo, before);
        const QRect after(m_ptResizeFrom.toPoint(), m_ptResizeTo.toPoint());
        // A QRect made from two points includes both, so equal x values give width 1 and a second
        // x one less than the first gives width 0.
        if (after.width() != 0 && after.height() != 0)
            m_rcResizePreview = after;
    }
}

// Turns the pointer position into two opposite corners, always starting from the rectangle at the
// press, so that repeated moves do not add up. An edge pulled across its opposite one swaps roles:
// with top 100 and bottom 199, dragging the top to 250 gives 199 to 250. Zones that are no border
// return false and leave the points alone.
bool CZoSliceObj::updateResizeRect(int zone, const QPointF &p)
{
    const QRect R = m_rcPressSelect;
    QPointF &A = m_ptResizeFrom;
    QPointF &B = m_ptResizeTo;
    switch (zone) {
    case ZONE_TOP:
        if (p.y() > R.bottom()) {
            A = QPointF(R.left(), R.bottom());
            B = QPointF(R.right(), p.y());
        } else {
            A = QPointF(R.left(), p.y());
            B = QPointF(R.right(), R.bottom());
        }
        return true;
    case ZONE_BOTTOM:
        if (p.y() < R.top()) {
            A = QPointF(R.left(), p.y());
            B = QPointF(R.right(), R.top());
        } else {
            A = QPointF(R.left(), R.top());
            B = QPointF(R.right(), p.y());
        }
        return true;
    case ZONE_LEFT:
        if (p.x() > R.right()) {
            A = QPointF(R.right(), R.top());
            B = QPointF(p.x(), R.bottom());
        } else {
            A = QPointF(p.x(), R.top());
            B = QPointF(R.right(), R.bottom());
        }
        return true;
    case ZONE_RIGHT:
        if (p.x() < R.left()) {
            A = QPointF(p.x(), R.top());
            B = QPointF(R.left(), R.bottom());
        } else {
            A = QPointF(R.left(), R.top());
            B = QPointF(p.x(), R.bottom());
        }
        return true;
    case ZONE_TOP_LEFT:
        A = p;
        B = QPointF(R.right(), R.bottom());
        return true;
    case ZONE_TOP_RIGHT:
        A = QPointF(R.left(), p.y());
        B = QPointF(p.x() - 1, R.bottom());
        return true;
    case ZONE_BOTTOM_LEFT:
        A = QPointF(p.x(), R.top());
        B = QPointF(R.right(), p.y() - 1);
        return true;
    case ZONE_BOTTOM_RIGHT:
        A = QPointF(R.left(), R.top());
        B = p;
        return true;
    default:
        return false;
    }
}

// Ends a drag. The press point and the modifier flags survive, and handleKey still looks up the
// slice at that point afterwards. A move index of -1 stands for no slice being moved.
void CZoSliceObj::resetDragState()
{
    m_bMoving = false;
    m_bCopyDrag = false;
    m_bResizing = false;
    m_bPressed = false;
    m_nDragPhase = 0;
    m_nMoveIndex = -1;
    m_listSnapLine.clear();
    m_rcDragPreview = QRect();
    m_rcResizePreview = QRect();
}

void CZoSliceObj::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    event->accept();
    if (m_bResizing) {
        QRectF r;
        currentDragRect(r, false);
        // One side of at least a pixel is enough, and negative sides count by their absolute
        // length.
        if (std::fabs(r.width()) >= 1 || std::fabs(r.height()) >= 1) {
            adjustCurSelectSlice(r.toRect());
            resetDragState();
            repaint();
            return;
        }
    }
    if (m_bPressed && m_bMoving) {
        QRectF r;
        currentDragRect(r, false);
        if (std::fabs(r.width()) >= 1 || std::fabs(r.height()) >= 1) {
            // A copy drag, or a drag without a slice to move, adds a slice; otherwise the existing
            // one is moved.
            if (m_bCopyDrag || m_nMoveIndex == -1)
                pushAddSliceCommand(r.toRect(), true);
            else
                pushMoveSliceCommand(r.toRect(), true);
        }
    }
    // A Ctrl click without movement selects an automatic slice here. Had the pointer moved, the
    // same press would have drawn a rectangle instead.
    if (m_bPressed && !m_bMoving && m_bCtrlDown) {
        CSliceItem found = sliceAt(m_ptPress);
        if (!found.rcSlice.isNull() && found.type == CSliceItem::AUTO_SLICE) {
            // The record is looked up before the selection is cleared, then written back with its
            // own flag set.
            const int position = allSlicePosition(found);
            setAllSelected(false);
            found.bSelect = true;
            if (position >= 0)
                m_listAllSlice[position] = found;
        }
        if (ISliceHost *h = host())
            h->sliceSelectChanged();
    }
    resetDragState();
    repaint();
}

void CZoSliceObj::keyPressEvent(QKeyEvent *event)
{
    handleKey(event, true);
}

void CZoSliceObj::keyReleaseEvent(QKeyEvent *event)
{
    handleKey(event, false);
}

void CZoSliceObj::handleKey(QKeyEvent *event, bool press)
{
    if (!sliceToolActive()) {
        // Ignored events travel on to whoever else handles keys.
        event->ignore();
        return;
    }
    event->accept();
    ISliceHost *h = host();
    // The scene position minus the item's own gives item coordinates. Without a host a far away
    // point stands in, which lies in no zone.
    const int zone = zoneAt(h ? h->cursorScenePos() - pos() : QPointF(-1e9, -1e9));
    const CSliceItem found = sliceAt(m_ptPress);
    // During a resize, or while a selected user slice is dragged, the modifier keys must not
    // switch the kind of drag.
    const bool locked =
        (!found.rcSlice.isNull() && found.isUser() && found.bSelect && m_bMoving) || m_bResizing;
    int key = event->key();
    // Alt pressed together with Shift is handled as another press of Shift, so it does not start
    // the copy mode.
    if (press && key == Qt::Key_Alt && (m_bShiftDown || (event->modifiers() & Qt::ShiftModifier)))
        key = Qt::Key_Shift;

    switch (key) {
    case Qt::Key_Delete:
        if (press && !m_bMoving)
            deleteSelectedSlice();
        return;
    case Qt::Key_Control:
        // The Ctrl state of the press holds until the drag ends.
        if (m_bMoving)
            return;
        m_bCtrlDown = press;
        if (zone != ZONE_INSIDE)
            setCursorName(press ? QStringLiteral("select_cut_slice") : QStringLiteral("create_cut_slice"));
        break;
    case Qt::Key_Shift:
        if (locked)
            return;
        m_bShiftDown = press;
        if (press && !m_bMoving)
            setCursorName(QStringLiteral("create_cut_slice"));
        if (!press && !m_bMoving && zone == ZONE_INSIDE)
            setCursorName(QStringLiteral("select_cut_slice"));
        break;
    case Qt::Key_Alt:
        if (!press && m_bShiftDown)
            return;
        // Unlike Shift, Alt is recorded even when locked; only the cursor and the immediate
        // feedback are skipped.
        m_bAltDown = press;
        if (locked)
            return;
        if (zone == ZONE_INSIDE && !m_bMoving)
            setCursorName(press ? QStringLiteral("copy_cut_slice") : QStringLiteral("select_cut_slice"));
        break;
    default:
        event->ignore();
        return;
    }
    // The modifiers decide what is snapped and shown, so the feedback is renewed without waiting
    // for a mouse move.
    if (m_bPressed)
        updateDragFeedback();
    repaint();
}
