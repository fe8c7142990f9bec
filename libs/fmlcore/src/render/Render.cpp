// Drawing of laid-out formulas: glyph runs, rules and paths only, so any
// transform of the painter (zoom, object scale, print, SVG, PDF) stays sharp.

#include "layout/Box.h"
#include "model/Document.h"

#include <QPainter>

namespace fml {

namespace {

// Draws the box's own ops first and then its children, so children paint over their parent. Each
// child offset is relative to this box's origin.
void drawBox(const Box &box, QPainter *p, QPointF at, int depth, bool placeholders)
{
    // Bounds the recursion: depth 264 is still drawn, 265 is not.
    if (depth > Limits::kMaxDepth + 8)
        return;
    if (placeholders && box.tag == QLatin1String("slot")) {
        // Width 0 and cosmetic keep the dashes one device pixel wide at any zoom. The half-unit
        // inset below holds the outline inside the slot.
        QPen pen(QColor(0x9A, 0xA0, 0xA6), 0, Qt::DashLine);
        pen.setCosmetic(true);
        p->setPen(pen);
        p->drawRect(box.logicalRect().translated(at).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    for (const DrawOp &op : box.ops) {
        switch (op.kind) {
        case DrawOp::Glyphs:
            p->setPen(op.colour);
            p->drawGlyphRun(at + op.origin, op.run);
            break;
        case DrawOp::Fill:
            p->fillRect(op.rect.translated(at), op.colour);
            break;
        case DrawOp::FillPath:
            p->fillPath(op.path.translated(at), op.colour);
            break;
        case DrawOp::Stroke: {
            QPen pen(op.colour, op.penWidth);
            pen.setCapStyle(Qt::FlatCap);
            pen.setJoinStyle(Qt::MiterJoin);
            p->strokePath(op.path.translated(at), pen);
            break;
        }
        }
    }
    for (const auto &c : box.children)
        drawBox(c.box, p, at + c.offset, depth + 1, placeholders);
}

} // namespace

// Places the top left of drawRect, not the root's origin, at topLeft. With drawRect starting at
// (-2, -10) and topLeft (100, 50), the root origin lands on (102, 60).
void drawLayout(const Layout &layout, QPainter *painter, QPointF topLeft, bool placeholders)
{
    if (!painter)
        return;
    // Pens, hints and brush change below; the caller gets its painter state back.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->setBrush(Qt::NoBrush);
    drawBox(layout.root, painter, topLeft - layout.drawRect.topLeft(), 0, placeholders);
    painter->restore();
}

} // namespace fml
