#pragma once

#include "fmlcore/fmlcore_export.h"

#include <QColor>
#include <QGlyphRun>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

namespace fml {

struct ResolvedStyles;
struct Document;

// One thing a box draws, in the box's coordinates (origin on the baseline at
// the left edge, y growing downwards).
struct DrawOp
{
    enum Kind { Glyphs, Fill, Stroke, FillPath };
    Kind kind = Fill;
    QPointF origin;      // Glyphs: where the run's baseline starts
    QGlyphRun run;       // Glyphs
    QRectF rect;         // Fill
    QPainterPath path;   // Stroke, FillPath
    double penWidth = 0; // Stroke
    QColor colour;
};

struct BoxChild;

// A laid-out element: its extent around the baseline and what it draws,
// children at offsets from its origin.
struct FMLCORE_EXPORT Box
{
    QString tag;
    double width = 0;
    double ascent = 0;
    double descent = 0;
    double italic = 0;  // italic correction of the last glyph
    bool largeOp = false;
    bool stretchyV = false;
    int node = -1; // the node shown, by its number in document order
    std::vector<DrawOp> ops;
    std::vector<BoxChild> children;

    QRectF logicalRect() const { return QRectF(0, -ascent, width, ascent + descent); }
    // Logical and ink extent of the box and everything in it.
    QRectF extent() const;
    void add(Box child, QPointF offset);
};

struct BoxChild
{
    QPointF offset;
    Box box;
};

inline void Box::add(Box child, QPointF offset)
{
    children.push_back(BoxChild{offset, std::move(child)});
}

// A formula laid out with one style snapshot.
struct Layout
{
    Box root;
    bool error = false;
    std::shared_ptr<const ResolvedStyles> styles;
    // The union of logical and ink boxes plus 2 px each side, in box coordinates.
    QRectF drawRect;
    // The logical box of each node by its number in document order (see
    // forEachNode), in box coordinates; null for nodes not drawn.
    std::vector<QRectF> nodeRects;
};

FMLCORE_EXPORT std::shared_ptr<const Layout> layoutDocument(const Document &document,
                                                          std::shared_ptr<const ResolvedStyles> styles);
// Draws a layout with the top-left of its drawRect at `topLeft`.
// `placeholders` outlines empty slots, as the editor shows them.
FMLCORE_EXPORT void drawLayout(const Layout &layout, class QPainter *painter, QPointF topLeft,
                               bool placeholders = false);

} // namespace fml
