// Node editing on a Bezier path.

#include "SvgNodeEditor.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace {

// Turns presses and drags into edits of the anchors and handles of a path held by pointer. A press
// asks hitTest for the part under the point and, when nothing is in reach, lets splitAt put a new
// anchor on a nearby segment. The part found stays in m_drag, and drag moves it by the difference
// from m_last. The selection outlives release until a later press, clearSelection or
// deleteSelected changes it. Both selection and drag hold indices into the path, so an edit that
// removes or inserts anchors has to reset them.
QPointF lerp(const QPointF &a, const QPointF &b, double t)
{
    return a + (b - a) * t;
}

QPointF cubicAt(const QPointF &p0, const QPointF &p1, const QPointF &p2, const QPointF &p3, double t)
{
    const QPointF a = lerp(p0, p1, t), b = lerp(p1, p2, t), c = lerp(p2, p3, t);
    const QPointF d = lerp(a, b, t), e = lerp(b, c, t);
    return lerp(d, e, t);
}

} // namespace

CSvgNodeEditor::Hit CSvgNodeEditor::hitTest(const QPointF &point) const
{
    Hit best;
    // Starting at the limit makes it the reach as well: a handle must be nearer than 6, while an
    // anchor at exactly 6 still counts through the second half of the test below.
    double bestDistance = kHitDistance;
    for (int s = 0; s < m_path->subpaths.size(); ++s) {
        const SvgSubpath &sub = m_path->subpaths.at(s);
        for (int i = 0; i < sub.anchors.size(); ++i) {
            const SvgAnchor &a = sub.anchors.at(i);
            const struct
            {
                QPointF at;
                Part part;
            } candidates[] = {{a.point, AnchorPart}, {a.in, InHandle}, {a.out, OutHandle}};
            for (const auto &c : candidates) {
                // A handle lying on its own anchor is no candidate, so the retracted handles of a
                // corner cannot be grabbed.
                if ((c.part != AnchorPart) && c.at == a.point)
                    continue;
                const double distance = QLineF(c.at, point).length();
                // Anchors win over handles lying on them.
                if (distance < bestDistance || (distance <= bestDistance && c.part == AnchorPart && best.part != AnchorPart)) {
                    bestDistance = distance;
                    best = {s, i, c.part};
                }
            }
        }
    }
    return best;
}

bool CSvgNodeEditor::splitAt(const QPointF &point)
{
    double bestDistance = kHitDistance;
    int bestSub = -1, bestIndex = -1;
    double bestT = 0;
    for (int s = 0; s < m_path->subpaths.size(); ++s) {
        const SvgSubpath &sub = m_path->subpaths.at(s);
        const int n = sub.anchors.size();
        // A closed subpath has one more segment, from the last anchor back to the first: four
        // anchors give four segments closed, three open. With no anchors the loop does not run, so
        // the modulo by n is not reached.
        const int segments = sub.closed ? n : n - 1;
        for (int i = 0; i < segments; ++i) {
            const SvgAnchor &a = sub.anchors.at(i);
            const SvgAnchor &b = sub.anchors.at((i + 1) % n);
            constexpr int kSamples = 64;
            // The ends t = 0 and t = 1 are left out because they are the anchors themselves. The
            // split falls on the nearest of the 63 samples, not on the exact nearest point of the
            // curve.
            for (int k = 1; k < kSamples; ++k) {
                const double t = double(k) / kSamples;
                const double distance = QLineF(cubicAt(a.point, a.out, b.in, b.point, t), point).length();
                if (distance < bestDistance) {
                    bestDistance = distance;
                    bestSub = s;
                    bestIndex = i;
                    bestT = t;
                }
            }
        }
    }
    if (bestSub < 0)
        return false;
    SvgSubpath &sub = m_path->subpaths[bestSub];
    const int n = sub.anchors.size();
    SvgAnchor &a = sub.anchors[bestIndex];
    SvgAnchor &b = sub.anchors[(bestIndex + 1) % n];
    // A straight side must stay straight, with handles equal to their anchors, or it would be
    // written as a curve afterwards.
    const bool straight = a.out == a.point && b.in == b.point;
    SvgAnchor middle;
    if (straight) {
        middle.point = lerp(a.point, b.point, bestT);
        middle.in = middle.out = middle.point;
    } else {
        // de Casteljau: the two halves draw the same curve.
        const QPointF p01 = lerp(a.point, a.out, bestT), p12 = lerp(a.out, b.in, bestT), p23 = lerp(b.in, b.point, bestT);
        const QPointF p012 = lerp(p01, p12, bestT), p123 = lerp(p12, p23, bestT);
        // With anchors (0,0) and (8,0), handles (0,8) and (8,8) and t = 0.5, p012 is (2,6), p123
        // is (6,6) and the new anchor lands on (4,6).
        middle.point = lerp(p012, p123, bestT);
        middle.in = p012;
        middle.out = p123;
        middle.smooth = true;
        // The neighbours' handles shrink to their half of the curve. This has to happen before the
        // copy below, which picks up the changed anchors.
        a.out = p01;
        b.in = p23;
    }
    QVector<SvgAnchor> anchors;
    anchors.reserve(n + 1);
    // When the closing segment is split, bestIndex is n - 1 and the new anchor goes to the end,
    // still at bestIndex + 1.
    for (int i = 0; i < n; ++i) {
        anchors.append(sub.anchors.at(i));
        if (i == bestIndex)
            anchors.append(middle);
    }
    sub.anchors = anchors;
    m_selected.clear();
    m_selected.insert({bestSub, bestIndex + 1});
    // Arming the drag lets the same press go on to move the new anchor.
    m_drag = {bestSub, bestIndex + 1, AnchorPart};
    return true;
}

bool CSvgNodeEditor::press(const QPointF &point, bool alt)
{
    // Forgetting the old part first means that a press that fails leaves nothing for drag to move.
    m_drag = Hit();
    m_last = point;
    if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
        return false;
    const Hit hit = hitTest(point);
    if (hit.part == None) {
        if (splitAt(point))
            return true;
        m_selected.clear();
        return false;
    }
    SvgAnchor &a = m_path->subpaths[hit.sub].anchors[hit.index];
    if (alt && hit.part == AnchorPart) {
        // The toggle returns without arming a drag and leaves the selection as it was.
        a.smooth = !a.smooth;
        if (!a.smooth) {
            a.in = a.out = a.point;
        } else {
            // Handles along the neighbours' direction, a third of the way.
            const SvgSubpath &sub = m_path->subpaths.at(hit.sub);
            const int n = sub.anchors.size();
            // Adding n before the modulo keeps the index from going negative at anchor 0.
            const QPointF prev = sub.anchors.at((hit.index + n - 1) % n).point;
            const QPointF next = sub.anchors.at((hit.index + 1) % n).point;
            // Neighbours at (0,0) and (60,0) give (10,0), so the handles lie 10 to either side of
            // the anchor, parallel to the line between the neighbours.
            const QPointF direction = (next - prev) / 6.0;
            a.in = a.point - direction;
            a.out = a.point + direction;
        }
        return true;
    }
    // Only an anchor replaces the selection; a press on a handle keeps it and just arms the drag.
    if (hit.part == AnchorPart) {
        m_selected.clear();
        m_selected.insert({hit.sub, hit.index});
    }
    m_drag = hit;
    return true;
}

bool CSvgNodeEditor::drag(const QPointF &point)
{
    if (m_drag.part == None || !std::isfinite(point.x()) || !std::isfinite(point.y()))
        return false;
    // The indices date from the press, so they are checked again in case the path has shrunk
    // since.
    if (m_drag.sub >= m_path->subpaths.size() || m_drag.index >= m_path->subpaths.at(m_drag.sub).anchors.size())
        return false;
    // Moving by steps rather than to the pointer keeps the offset at which the part was grabbed,
    // so it does not jump on the first move.
    const QPointF delta = point - m_last;
    m_last = point;
    if (delta.isNull())
        return false;
    SvgAnchor &a = m_path->subpaths[m_drag.sub].anchors[m_drag.index];
    switch (m_drag.part) {
    case AnchorPart:
        a.point += delta;
        a.in += delta;
        a.out += delta;
        break;
    case InHandle:
        a.in += delta;
        // The opposite handle is the mirror image through the anchor: point (10,10) with in at
        // (7,10) gives out at (13,10).
        if (a.smooth)
            a.out = 2 * a.point - a.in;
        break;
    case OutHandle:
        a.out += delta;
        if (a.smooth)
            a.in = 2 * a.point - a.out;
        break;
    default:
        return false;
    }
    return true;
}

void CSvgNodeEditor::release()
{
    m_drag = Hit();
}

bool CSvgNodeEditor::deleteSelected()
{
    if (m_selected.isEmpty())
        return false;
    QList<QPair<int, int>> order = m_selected.values();
    // Descending order removes the higher index first, so (0,3) goes before (0,1) and the
    // remaining indices still fit.
    std::sort(order.begin(), order.end(), [](const QPair<int, int> &a, const QPair<int, int> &b) { return a > b; });
    for (const auto &at : qAsConst(order)) {
        if (at.first < m_path->subpaths.size() && at.second < m_path->subpaths.at(at.first).anchors.size())
            m_path->subpaths[at.first].anchors.removeAt(at.second);
    }
    // A subpath left with one anchor draws nothing.
    for (int s = m_path->subpaths.size() - 1; s >= 0; --s) {
        // Running backwards keeps the indices valid while subpaths are removed. The check covers
        // every subpath, not just those that lost an anchor.
        if (m_path->subpaths.at(s).anchors.size() < 2)
            m_path->subpaths.removeAt(s);
    }
    m_selected.clear();
    m_drag = Hit();
    return true;
}

int CSvgNodeEditor::cursorAt(const QPointF &point) const
{
    // Uses the same hit test as press, so the code matches what a press would grab. A point near a
    // segment still gives 1, although a press there would add an anchor.
    const Hit hit = hitTest(point);
    if (hit.part == AnchorPart)
        return 2;
    if (hit.part != None)
        return 3;
    return 1;
}
