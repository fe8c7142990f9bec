// The slice object's drag rectangle and snapping: which rectangle a drag
// describes (new, moved, copied, square, centred or resized), and how points
// and rectangles snap to the page's centre lines and the user slices' edges
// within a tolerance that stays constant on screen.

#include "slicing/ZoSliceObj.h"

#include <algorithm>
#include <cmath>

namespace {

// Points equal as the usual floating-point comparison of points has it.
bool snapSamePoint(const QPointF &a, const QPointF &b)
{
    // qFuzzyCompare is relative, so next to 0 it accepts almost nothing. Adding 1 mends that for
    // points on the page's edge: 0 and 1e-14 would differ, 1 and 1 + 1e-14 count as equal.
    return qFuzzyCompare(a.x() + 1.0, b.x() + 1.0) && qFuzzyCompare(a.y() + 1.0, b.y() + 1.0);
}

QRectF snapTranslated(const QRect &r, double dx, double dy)
{
    // The offset is cut towards zero, so a slice moves by whole units and keeps its size: 3.7
    // moves it by 3 and -3.7 by -3.
    return QRectF(r.left() + std::trunc(dx), r.top() + std::trunc(dy), r.width(), r.height());
}

} // namespace

int CZoSliceObj::snapTolerance() const
{
    const float z = currentZoom();
    // Twenty units on screen turned into page units: zoom 1 gives 20 and zoom 4 gives 5. The lower
    // limit of 1 keeps snapping possible at zooms above 20, where the division would come to 0.
    return std::max(1, int(20.0f / z));
}

void CZoSliceObj::clampToCanvas(QPointF &p) const
{
    const QSizeF size = objectSize();
    // The inner max keeps the upper bound from falling below the lower one, which qBound does not
    // allow, when the object's size is negative.
    p.setX(qBound(0.0, p.x(), std::max(0.0, size.width())));
    p.setY(qBound(0.0, p.y(), std::max(0.0, size.height())));
}

// Where user slices overlap, the narrowest one under the point wins, and the first in the list
// wins among equal widths. The far edges count as inside, so a point at left + width still hits.
// When nothing is hit, out is left as it was.
bool CZoSliceObj::userSliceAt(const QPointF &p, CSliceItem &out) const
{
    const CSliceItem *best = nullptr;
    for (const CSliceItem &item : m_listUserSlice) {
        const QRect &r = item.rcSlice;
        if (p.x() < r.left() || p.x() > r.left() + r.width() || p.y() < r.top() || p.y() > r.top() + r.height())
            continue;
        if (!best || r.width() < best->rcSlice.width())
            best = &item;
    }
    if (!best)
        return false;
    out = *best;
    return true;
}

// The modifier keys choose the shape, a running resize overrides it, and the result is normalized.
// The rectangle comes back both in out and as the return value. The moving branches call snapRect,
// so even a preview call can add to m_listSnapLine.
QRectF CZoSliceObj::currentDragRect(QRectF &out, bool preview)
{
    // These are references: without preview, the clamping below changes the stored press and
    // current points themselves.
    QPointF &A = m_ptPress;
    QPointF &B = m_ptCurrent;
    if (!preview) {
        clampToCanvas(A);
        clampToCanvas(B);
    }
    const double dx = B.x() - A.x();
    const double dy = B.y() - A.y();
    // The smaller signed difference becomes the side of a square, cut to a whole number: a drag by
    // 30 and 20.6 gives 20.
    const double k = std::trunc(std::min(dx, dy));
    out = QRectF(0, 0, 0, 0);
    const bool ctrl = m_bCtrlDown;
    const bool shift = m_bShiftDown;
    const bool alt = m_bAltDown;
    CSliceItem s;

    // Ctrl alone only moves a selected user slice. In any other case the rectangle stays empty,
    // unless a resize sets it further down.
    if (ctrl && !shift && !alt) {
        if (m_bMoving && userSliceAt(A, s) && s.bSelect) {
            out = snapTranslated(s.rcSlice, dx, dy);
            m_nMoveIndex = s.index;
            snapRect(out);
        }
    } else if (shift && !alt) {
        out = QRectF(A.x(), A.y(), k, k);
    } else if (!ctrl && shift && alt) {
        // The press point is the centre: pressing at 50,50 with k = 10 gives a square from 40,40
        // with side 20.
        out = QRectF(A.x() - k, A.y() - k, 2 * k, 2 * k);
    } else if (ctrl && shift && alt) {
        // No rectangle.
    } else if (!shift && alt) {
        // On a selected user slice the result is that slice shifted; elsewhere it is a rectangle
        // centred on the press point. Unlike the other two moves, this one does not set
        // m_nMoveIndex.
        if (userSliceAt(A, s) && s.bSelect) {
            out = snapTranslated(s.rcSlice, dx, dy);
            snapRect(out);
        } else {
            out = QRectF(A.x() - dx, A.y() - dy, 2 * dx, 2 * dy);
        }
    } else if (!m_bResizing) {
        s = sliceAt(A);
        // A press exactly on a corner of the slice starts a new rectangle there instead of moving
        // the slice, so slices can be drawn corner to corner. The + 1 is needed because right()
        // and bottom() name the last column and row inside.
        bool onCorner = false;
        if (!s.rcSlice.isNull()) {
            const QRect r = s.rcSlice;
            for (const QPointF &corner : {QPointF(r.left(), r.top()), QPointF(r.right() + 1, r.top()),
                                          QPointF(r.left(), r.bottom() + 1), QPointF(r.right() + 1, r.bottom() + 1)})
                onCorner = onCorner || snapSamePoint(A, corner);
        }
        if (!s.rcSlice.isNull() && s.bSelect && s.isUser() && !onCorner) {
            out = snapTranslated(s.rcSlice, dx, dy);
            m_nMoveIndex = s.index;
            snapRect(out);
        } else {
            out = QRectF(A.x(), A.y(), dx, dy);
        }
    }

    // A resize replaces whatever the keys chose above.
    if (m_bResizing)
        out = QRectF(m_ptResizeFrom, m_ptResizeTo);
    // Dragging up or left gives negative sizes. From 100,100 to 60,70 the size is -40 by -30,
    // which becomes 60,70 with size 40 by 30.
    out = out.normalized();
    if (!preview) {
        // The points were clamped, but a moved, centred or square shape can still reach past the
        // page. Clamping its corners cuts the shape rather than shifting it: on a page 100 wide,
        // 80 to 120 becomes 80 to 100.
        QPointF topLeft = out.topLeft();
        QPointF bottomRight = out.bottomRight();
        clampToCanvas(topLeft);
        clampToCanvas(bottomRight);
        out = QRectF(topLeft, bottomRight);
    }
    return out;
}

// Picks the candidate nearest to v and returns its position in pos and the ends of its guide line
// in a and b. An empty list leaves all three untouched; otherwise they are overwritten even when
// the result is false, so callers must check the result first.
bool CZoSliceObj::chooseSnap(const QList<SnapCandidate> &list, double v, bool vertical, SnapSameLine sameLine,
                             int &pos, QPoint &a, QPoint &b)
{
    if (list.isEmpty())
        return false;
    const SnapCandidate *best = &list.first();
    pos = best->pos;
    a = best->a;
    b = best->b;
    for (int i = 1; i < list.size(); ++i) {
        const SnapCandidate &c = list.at(i);
        const double dBest = std::fabs(v - pos);
        const double dC = std::fabs(v - c.pos);
        // Only a strictly nearer candidate takes over here: for v = 100, a line at 102 replaces
        // one at 97. Equal distances go on to the tie rules below.
        if (dBest > dC) {
            best = &c;
            pos = c.pos;
            a = c.a;
            b = c.b;
            continue;
        }
        if (dBest != dC)
            continue;
        // Ties read the offering slices themselves, never a list position.
        const QRect &S = c.slice;
        const QRect &SBest = best->slice;
        // Decides whether the tied candidate shares the chosen line. The exact mode needs v to lie
        // right on both lines; the left edge mode compares the slice's left side with the chosen
        // position.
        const bool oneLine = sameLine == SameLineLeftEdge ? S.left() == pos : dBest == 0;
        if (oneLine) {
            // Two slices on one line share a guide, so only one end is replaced. With slices
            // spanning 0 to 49 and 100 to 149, the guide runs from 0 to 149.
            if (vertical) {
                if (S.top() < a.y())
                    a = c.a;
                else
                    b = c.b;
            } else {
                if (S.left() < a.x())
                    a = c.a;
                else
                    b = c.b;
            }
            break;
        }
        // For tied candidates that do not share a line, the slice starting further right wins for
        // vertical lines. For horizontal lines the one starting higher wins, and the later one
        // when the tops are equal.
        const bool replace = vertical ? S.left() > SBest.left() : S.top() <= SBest.top();
        if (replace) {
            best = &c;
            pos = c.pos;
            a = c.a;
            b = c.b;
        }
    }
    // A guide without length counts as no snap. This happens for a slice one unit high or wide,
    // whose first and last row or column are the same.
    return a != b;
}

// Snaps each axis on its own. The page's centre line comes first, and when it catches the point
// the slice edges are not consulted for that axis. While resizing, the point still snaps but this
// function adds no guide line of its own.
void CZoSliceObj::snapPoint(QPointF &p, const QRect &exclude)
{
    const int t = snapTolerance();
    const QSizeF size = objectSize();
    const int cx = int(size.width() * 0.5);
    const int cy = int(size.height() * 0.5);
    bool vc = false;
    bool hc = false;
    if (std::fabs(p.x() - cx) <= t) {
        p.setX(cx);
        vc = true;
    }
    if (std::fabs(p.y() - cy) <= t) {
        p.setY(cy);
        hc = true;
    }

    QList<SnapCandidate> vertical;
    QList<SnapCandidate> horizontal;
    for (const CSliceItem &item : m_listUserSlice) {
        const QRect s = item.rcSlice;
        // The comparison is by rectangle, not by index, so every user slice with exactly these
        // bounds is skipped.
        if (s == exclude)
            continue;
        if (std::fabs(p.x() - s.left()) <= t)
            vertical.append({item.index, s.left(), QPoint(s.left(), s.top()), QPoint(s.left(), s.bottom()), s});
        // The edge lies one past right(): a slice at 10 with width 20 has right() 29 and offers a
        // line at 30.
        if (std::fabs(p.x() - (s.right() + 1)) <= t)
            vertical.append(
                {item.index, s.right() + 1, QPoint(s.right() + 1, s.top()), QPoint(s.right() + 1, s.bottom()), s});
        if (std::fabs(p.y() - s.top()) <= t)
            horizontal.append({item.index, s.top(), QPoint(s.left(), s.top()), QPoint(s.right(), s.top()), s});
        if (std::fabs(p.y() - (s.bottom() + 1)) <= t)
            horizontal.append(
                {item.index, s.bottom() + 1, QPoint(s.left(), s.bottom() + 1), QPoint(s.right(), s.bottom() + 1), s});
    }

    int pos = 0;
    QPoint a;
    QPoint b;
    if (vc) {
        if (!m_bResizing)
            m_listSnapLine.append(QLine(cx, 0, cx, int(size.height())));
    } else if (chooseSnap(vertical, p.x(), true, SameLineExact, pos, a, b)) {
        // The point is moved before the drag rectangle is computed, so if p is one of the stored
        // drag points the guide already spans the snapped rectangle. Preview mode keeps that call
        // from clamping those points.
        p.setX(pos);
        QRectF drag;
        const QRect r = currentDragRect(drag, true).toRect();
        a.setY(std::min(a.y(), r.top()));
        b.setY(std::max(b.y(), r.bottom()));
        // bottom() is the last row inside, so the + 1 takes the guide to the outer edge.
        if (!m_bResizing)
            m_listSnapLine.append(QLine(a, QPoint(b.x(), b.y() + 1)));
    }
    if (hc) {
        if (!m_bResizing)
            m_listSnapLine.append(QLine(0, cy, int(size.width()), cy));
    } else if (chooseSnap(horizontal, p.y(), false, SameLineExact, pos, a, b)) {
        p.setY(pos);
        QRectF drag;
        const QRect r = currentDragRect(drag, true).toRect();
        a.setX(std::min(a.x(), r.left()));
        b.setX(std::max(b.x(), r.right()));
        if (!m_bResizing)
            m_listSnapLine.append(QLine(a, b));
    }
}

// Moves the rectangle without changing its size. All comparisons use the edges as they were on
// entry, while the moves add up in rc, so when both edges of an axis match, the one handled later
// decides the position.
void CZoSliceObj::snapRect(QRectF &rc)
{
    const double L0 = rc.x();
    const double R0 = rc.x() + rc.width();
    const double T0 = rc.y();
    const double B0 = rc.y() + rc.height();
    const int t = snapTolerance();
    const QSizeF size = objectSize();
    const int cx = int(size.width() * 0.5);
    const int cy = int(size.height() * 0.5);
    const QRect sel = getCurSelectSliceRect();
    const QLine vcLine(cx, 0, cx, int(size.height()));
    const QLine hcLine(0, cy, int(size.width()), cy);

    // Left, right, top, bottom.
    QLine lines[4];
    bool centred[4] = {false, false, false, false};
    if (std::fabs(L0 - cx) <= t) {
        lines[0] = vcLine;
        centred[0] = true;
        rc.moveLeft(cx);
    }
    if (std::fabs(T0 - cy) <= t) {
        lines[2] = hcLine;
        centred[2] = true;
        rc.moveTop(cy);
    }
    if (std::fabs(R0 - cx) <= t) {
        lines[1] = vcLine;
        centred[1] = true;
        // Moves the left side so that the right one lands on the centre line: with the centre at
        // 400 and a width of 120, left becomes 280.
        rc.moveLeft(cx - rc.width());
    }
    if (std::fabs(B0 - cy) <= t) {
        lines[3] = hcLine;
        centred[3] = true;
        rc.moveTop(cy - rc.height());
    }

    QList<SnapCandidate> lists[4];
    for (const CSliceItem &item : m_listUserSlice) {
        const QRect s = item.rcSlice;
        const SnapCandidate leftEdge{item.index, s.left(), QPoint(s.left(), s.top()), QPoint(s.left(), s.bottom()), s};
        const SnapCandidate rightEdge{item.index, s.right() + 1, QPoint(s.right() + 1, s.top()),
                                      QPoint(s.right() + 1, s.bottom()), s};
        const SnapCandidate topEdge{item.index, s.top(), QPoint(s.left(), s.top()), QPoint(s.right(), s.top()), s};
        const SnapCandidate bottomEdge{item.index, s.bottom() + 1, QPoint(s.left(), s.bottom() + 1),
                                       QPoint(s.right(), s.bottom() + 1), s};
        const double edges[4] = {L0, R0, T0, B0};
        // Each of the four edges is tested against both parallel edges of the slice, so a left
        // edge can meet another slice's left or right side. With a tolerance of 20, a left edge at
        // 103 accepts a right side at 100.
        for (int e = 0; e < 4; ++e) {
            const bool verticalEdge = e < 2;
            const SnapCandidate &first = verticalEdge ? leftEdge : topEdge;
            const SnapCandidate &second = verticalEdge ? rightEdge : bottomEdge;
            if (std::fabs(edges[e] - first.pos) <= t)
                lists[e].append(first);
            if (std::fabs(edges[e] - second.pos) <= t)
                lists[e].append(second);
        }
    }

    const double refs[4] = {L0, R0, T0, B0};
    for (int e = 0; e < 4; ++e) {
        // An edge caught by the page's centre line keeps that guide and ignores the slices.
        if (centred[e])
            continue;
        const bool verticalEdge = e < 2;
        int pos = 0;
        QPoint a;
        QPoint b;
        if (!chooseSnap(lists[e], refs[e], verticalEdge, verticalEdge ? SameLineLeftEdge : SameLineExact, pos, a, b))
            continue;
        switch (e) {
        case 0:
            rc.moveLeft(pos);
            break;
        case 1:
            rc.moveLeft(pos - rc.width());
            break;
        case 2:
            rc.moveTop(pos);
            break;
        default:
            rc.moveTop(pos - rc.height());
            break;
        }
        if (verticalEdge) {
            // Stretches the guide so that it covers both the slice that offers it and the dragged
            // rectangle as it was before snapping.
            a.setY(std::min(a.y(), int(T0)));
            b.setY(std::max(b.y(), int(B0)));
            if (e == 1) {
                const int top = int(rc.y());
                const int bottom = int(rc.y() + rc.height());
                const int d = std::abs(a.y() - top);
                // A guide end close to the rectangle's present top is pulled onto it: with
                // tolerance 20, an end at 95 and a top at 100 meet at 100. The lower end is
                // treated alike, but stays put when it is at bottom or one past it.
                if (d > 0 && d < t)
                    a.setY(top);
                if ((b.y() > bottom - t && b.y() < bottom) || (b.y() > bottom + 1 && b.y() < bottom + 1 + t))
                    b.setY(bottom);
            }
            lines[e] = QLine(a, QPoint(b.x(), b.y() + 1));
        } else {
            a.setX(std::min(a.x(), int(L0)));
            b.setX(std::max(b.x(), int(R0)));
            // The vertical edges ran first, so the rectangle's x is final here and the guide can
            // be trimmed to its real sides.
            const int left = int(rc.x());
            const int right = int(rc.x() + rc.width());
            const int d = std::abs(a.x() - left);
            if (d > 0 && d < t)
                a.setX(left);
            if ((b.x() > right - t && b.x() < right) || (b.x() > right + 1 && b.x() < right + 1 + t))
                b.setX(right);
            lines[e] = QLine(a, b);
        }
    }

    for (const QLine &line : lines) {
        // Edges that found no snap still hold a default, null line.
        if (line.isNull())
            continue;
        // Guides that coincide with these coordinates of the selected slice are left out; the snap
        // itself stands.
        if (!sel.isNull()) {
            if (line.x1() == line.x2() && (line.x1() == sel.left() || line.x1() == sel.right()))
                continue;
            if (line.y1() == line.y2() && (line.y1() == sel.top() || line.y1() == sel.bottom()))
                continue;
        }
        m_listSnapLine.append(line);
    }
}
