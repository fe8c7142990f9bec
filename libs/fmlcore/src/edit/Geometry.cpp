/*
 * Converts caret positions into rectangles, and points back into caret positions, for one document
 * in one layout. The constructor numbers the nodes by path, rowRect and stopX build on the
 * rectangles found through those numbers, and nearestStop searches the results of stopX for hit
 * testing and vertical moves. The root and the layout are held by address, so both must outlive
 * the object, and the tree must keep its shape meanwhile.
 */
#include "edit/Geometry.h"

#include <cmath>
#include <limits>

namespace fml {

Geometry::Geometry(const Document &document, const Layout &layout)
    : m_root(document.root.get())
    , m_layout(layout)
{
    if (!m_root)
        return;
    // The running number is the index into the layout's nodeRects, so this walk must visit nodes
    // in the order in which the layout numbered them.
    int next = 0;
    forEachNode(*m_root, [&](const Node &, const QVector<int> &path) { m_ids.insert(path, next++); });
}

QRectF Geometry::rectOf(const QVector<int> &path) const
{
    // An unknown path or a number beyond the layout's list gives a null rectangle, which callers
    // treat as "not laid out".
    const int id = m_ids.value(path, -1);
    if (id < 0 || size_t(id) >= m_layout.nodeRects.size())
        return QRectF();
    return m_layout.nodeRects[size_t(id)];
}

QRectF Geometry::rowRect(const Span &span) const
{
    QRectF r;
    for (int i = span.begin; i < span.end; ++i) {
        const QRectF child = rectOf(span.path + QVector<int>{i});
        if (!child.isNull())
            r |= child;
    }
    // An empty row has no children to unite, so it takes the box of its own node.
    if (r.isNull())
        r = rectOf(span.path);
    return r;
}

double Geometry::stopX(const Span &span, int pos, int offset) const
{
    // Character stops are spaced evenly rather than measured: in a three-character token at x 10
    // with width 30, offset 1 lies at 20.
    if (offset >= 0 && pos < span.end) {
        const QRectF token = rectOf(span.path + QVector<int>{pos});
        const int length = std::max(1, span.node->children[size_t(pos)]->text.size());
        return token.left() + token.width() * offset / length;
    }
    if (pos < span.end) {
        const QRectF next = rectOf(span.path + QVector<int>{pos});
        if (!next.isNull())
            return next.left();
    }
    // The test is against 0, not span.begin, so in an empty fence (begin and end both 1) the caret
    // stands at the right edge of the opening bracket.
    if (pos > 0) {
        const QRectF previous = rectOf(span.path + QVector<int>{pos - 1});
        if (!previous.isNull())
            return previous.right();
    }
    const QRectF row = rowRect(span);
    return span.begin == span.end ? row.center().x() : row.left();
}

QRectF Geometry::caretRect(const Caret &caret) const
{
    Span span;
    if (!m_root || !resolve(m_root, caret.row, span))
        return QRectF();
    QRectF row = rowRect(span);
    if (row.isNull())
        return QRectF();
    const int pos = std::clamp(caret.pos, span.begin, span.end);
    // The width is 0 but the height is not, so isNull() is still false for a real caret;
    // vertical() relies on that.
    return QRectF(stopX(span, pos, caret.offset), row.top(), 0, row.height());
}

QRectF Geometry::selectionRect(const Caret &caret) const
{
    Span span;
    if (!caret.hasSelection() || !m_root || !resolve(m_root, caret.row, span))
        return QRectF();
    const QRectF row = rowRect(span);
    const double a = stopX(span, caret.selectionFrom(), -1);
    const double b = stopX(span, caret.selectionTo(), -1);
    return QRectF(std::min(a, b), row.top(), std::abs(b - a), row.height());
}

Caret Geometry::nearestStop(const RowRef &row, double x) const
{
    Span span;
    resolve(m_root, row, span);
    Caret best{row, span.begin, -1, -1};
    double bestDistance = std::numeric_limits<double>::max();
    for (int pos = span.begin; pos <= span.end; ++pos) {
        const double d = std::abs(stopX(span, pos, -1) - x);
        if (d < bestDistance) {
            bestDistance = d;
            best = Caret{row, pos, -1, -1};
        }
        // Only the inner offsets are tried, since both ends of the token are already the stops pos
        // and pos + 1.
        if (pos < span.end && isSplittable(*span.node->children[size_t(pos)]))
            for (int k = 1; k < span.node->children[size_t(pos)]->text.size(); ++k) {
                const double dk = std::abs(stopX(span, pos, k) - x);
                if (dk < bestDistance) {
                    bestDistance = dk;
                    best = Caret{row, pos, k, -1};
                }
            }
    }
    return best;
}

bool Geometry::caretAt(QPointF point, Caret &caret) const
{
    if (!m_root)
        return false;
    const QVector<RowRef> rows = allRows(m_root);
    const RowRef *best = nullptr;
    double bestArea = std::numeric_limits<double>::max();
    for (const RowRef &row : rows) {
        Span span;
        if (!resolve(m_root, row, span))
            continue;
        const QRectF r = rowRect(span).adjusted(-1, -1, 1, 1);
        if (!r.contains(point))
            continue;
        const double area = r.width() * r.height();
        // With equal areas the later row wins. allRows lists a row before the rows inside it, so
        // the inner one is chosen.
        if (area <= bestArea) {
            bestArea = area;
            best = &row;
        }
    }
    caret = nearestStop(best ? *best : RowRef(), point.x());
    return true;
}

bool Geometry::vertical(const Caret &from, int direction, Caret &to) const
{
    if (!m_root)
        return false;
    const QRectF here = caretRect(from);
    if (here.isNull())
        return false;
    const double x = here.center().x();
    RowRef row = from.row;
    // Each round tries the sibling slots of the atom that owns the row, then climbs to the row
    // holding that atom.
    for (int guard = 0; guard <= Limits::kMaxDepth; ++guard) {
        QVector<int> atom;
        if (!ownerOf(m_root, row, atom))
            return false;
        Span current;
        resolve(m_root, row, current);
        const double y = rowRect(current).center().y();
        const RowRef *best = nullptr;
        double bestDy = std::numeric_limits<double>::max(), bestDx = 0;
        const QVector<RowRef> slotList = slotsOf(m_root, atom);
        for (const RowRef &slot : slotList) {
            Span span;
            if (slot == row || !resolve(m_root, slot, span))
                continue;
            const QRectF r = rowRect(span);
            const double dy = (r.center().y() - y) * direction;
            if (dy < 1)
                continue;
            // The horizontal distance is 0 while x lies within the slot's width.
            const double dx = x < r.left() ? r.left() - x : (x > r.right() ? x - r.right() : 0);
            // Slots whose centres differ by at most 1 in height count as level, and the
            // horizontally closer one wins; this keeps a move between table rows in its column.
            if (dy < bestDy - 1 || (std::abs(dy - bestDy) <= 1 && dx < bestDx)) {
                bestDy = dy;
                bestDx = dx;
                best = &slot;
            }
        }
        if (best) {
            to = nearestStop(*best, x);
            return true;
        }
        int index = 0;
        if (!rowOfAtom(m_root, atom, row, index))
            return false;
    }
    return false;
}

} // namespace fml
