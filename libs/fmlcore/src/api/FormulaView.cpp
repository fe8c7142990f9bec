/*
 * Keeps a formula's text, document and layout in step, redoing only what is out of date. A new
 * text replaces the document and marks the layout stale; the next request for a layout then makes
 * one with the style snapshot in effect. Measuring follows style changes, while painting keeps the
 * layout it finds.
 */
#include "api/FormulaView.h"

#include "api/Logging.h"
#include "edit/EditorCore.h"
#include "style/Snapshot.h"

#include <QPainter>

#include <cmath>

namespace fml {

void FormulaView::parseIfChanged(const QString &text)
{
    if (m_parsed && text == m_parsedText)
        return;
    m_document = parseMathML(text);
    if (m_document.error)
        qCInfo(lcFml) << "the formula cannot be read:" << m_document.message;
    m_parsedText = text;
    m_parsed = true;
    m_layoutStale = true;
}

// The text must be the one the document was read from, since later calls with an equal text skip
// the parsing. The tree is cloned, so the caller's later edits do not reach this copy.
void FormulaView::adopt(const QString &text, const Document &document)
{
    if (m_parsed && text == m_parsedText)
        return;
    m_document = Document();
    m_document.root = document.root ? document.root->clone() : nullptr;
    m_document.error = document.error;
    m_document.message = document.message;
    m_parsedText = text;
    m_parsed = true;
    m_layoutStale = true;
}

const Layout *FormulaView::ensureLayout(const QString &text)
{
    parseIfChanged(text);
    auto styles = StyleSnapshots::current();
    if (!styles)
        return nullptr;
    // The pointer returned belongs to the view and is good only until the next layout replaces
    // this one.
    if (!m_layout || m_layoutStale || m_layout->styles != styles) {
        m_layout = layoutDocument(m_document, styles);
        m_layoutStale = false;
    }
    return m_layout.get();
}

const Layout *FormulaView::relayout(const QString &text)
{
    m_layoutStale = true;
    return ensureLayout(text);
}

const Layout *FormulaView::layoutFor(const QString &text)
{
    parseIfChanged(text);
    // A changed style snapshot is not looked at here, so painting and hit testing agree with the
    // size measured before.
    if (m_layout && !m_layoutStale)
        return m_layout.get();
    return ensureLayout(text);
}

bool FormulaView::drawSize(const QString &text, QSizeF &size)
{
    const Layout *layout = ensureLayout(text);
    if (!layout) {
        size = emptyFormulaSize();
        return false;
    }
    QSizeF s = layout->drawRect.size();
    if (!std::isfinite(s.width()) || !std::isfinite(s.height()))
        s = emptyFormulaSize();
    size = QSizeF(std::max(1.0, s.width()), std::max(1.0, s.height()));
    return !layout->error && m_document.root && !m_document.root->children.empty();
}

void FormulaView::paint(const QString &text, QPainter *painter, const QRectF &rect, bool placeholders)
{
    const Layout *layout = layoutFor(text);
    if (!layout || !painter)
        return;
    const QSizeF size = layout->drawRect.size();
    // A formula 40 wide in a rectangle 100 wide starts 30 from its left edge; a wider one sticks
    // out equally on both sides.
    const QPointF topLeft(rect.x() + (rect.width() - size.width()) / 2, rect.y() + (rect.height() - size.height()) / 2);
    drawLayout(*layout, painter, topLeft, placeholders);
}

} // namespace fml
