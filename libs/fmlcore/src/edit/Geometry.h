#pragma once

#include "edit/Tree.h"
#include "layout/Box.h"

#include <QHash>
#include <QRectF>
#include <QVector>

namespace fml {

// Where the rows, atoms and caret stops of a document lie in one of its
// layouts (box coordinates: origin on the root's baseline).
class Geometry
{
public:
    Geometry(const Document &document, const Layout &layout);

    QRectF caretRect(const Caret &caret) const;
    // The selection's box, or null without one.
    QRectF selectionRect(const Caret &caret) const;
    // The nearest caret stop of the innermost row under a point.
    bool caretAt(QPointF point, Caret &caret) const;
    // The nearest stop in the slot above (-1) or below (1), if there is one.
    bool vertical(const Caret &from, int direction, Caret &to) const;

private:
    QRectF rectOf(const QVector<int> &path) const;
    QRectF rowRect(const Span &span) const;
    double stopX(const Span &span, int pos, int offset) const;
    Caret nearestStop(const RowRef &row, double x) const;

    const Node *m_root;
    const Layout &m_layout;
    QHash<QVector<int>, int> m_ids;
};

} // namespace fml
