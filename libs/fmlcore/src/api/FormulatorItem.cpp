/*
 * Shows and edits one MathML formula as a Qt Quick item. An EditorCore holds the text and its
 * history, and a FormulaView measures and paints that text. A change updates the implicit size and
 * calls redraw(), after which updatePolish() paints the formula into m_image and updatePaintNode()
 * turns that image into a texture for the scene graph. m_imageChanged tells the second step that
 * the first has made a new image.
 */
#include "fmlcore/QFormulatorItem.h"

#include "api/FormulaView.h"
#include "api/Logging.h"
#include "edit/EditorCore.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGNode>
#include <QSGTexture>

#include <algorithm>
#include <cmath>

QFormulatorItem::QFormulatorItem(QQuickItem *parent)
    : QQuickItem(parent)
    , m_core(std::make_unique<fml::EditorCore>())
    , m_view(std::make_unique<fml::FormulaView>())
{
    fml::ensureCore();
    setFlag(ItemHasContents, true);
    updateImplicitSize();
}

QFormulatorItem::~QFormulatorItem() = default;

void QFormulatorItem::setText(const QString &mathml)
{
    // The flags are read before the load, which drops the history and the modified mark;
    // afterChange() needs the old values to compare.
    const bool modifiedBefore = isModified();
    const bool undoBefore = canUndo();
    const bool redoBefore = canRedo();
    m_core->load(mathml);
    // A load is announced even when the text stays the same.
    emit textChanged();
    updateImplicitSize();
    // The text just loaded is passed as the old text, so afterChange() finds no text change and
    // textChanged is not emitted a second time.
    afterChange(text(), modifiedBefore, undoBefore, redoBefore);
}

QString QFormulatorItem::text() const
{
    return m_core->text();
}

bool QFormulatorItem::isModified() const
{
    return m_core->isModified();
}

void QFormulatorItem::setModified(bool modified)
{
    edit([&] {
        m_core->setModified(modified);
        return true;
    });
}

void QFormulatorItem::clearUndoRedo()
{
    edit([&] {
        m_core->clearUndoRedo();
        return true;
    });
}

bool QFormulatorItem::insertNewNode(const QString &command)
{
    return edit([&] { return m_core->insertCommand(command); });
}

bool QFormulatorItem::insertSimpleText(const QString &text)
{
    return edit([&] { return m_core->insertText(text); });
}

bool QFormulatorItem::undo()
{
    return edit([&] { return m_core->undo(); });
}

bool QFormulatorItem::redo()
{
    return edit([&] { return m_core->redo(); });
}

void QFormulatorItem::setZoom(qreal zoom)
{
    // Zoom stays finite and above zero, because fromItem() divides by it.
    if (!std::isfinite(zoom) || zoom <= 0 || qFuzzyCompare(zoom, m_zoom))
        return;
    m_zoom = zoom;
    emit zoomChanged();
    updateImplicitSize();
}

void QFormulatorItem::setPadding(qreal padding)
{
    // qFuzzyCompare() is of no use against 0, which is a legal padding, so both sides are shifted
    // by 1.
    if (!std::isfinite(padding) || padding < 0 || qFuzzyCompare(padding + 1, m_padding + 1))
        return;
    m_padding = padding;
    emit paddingChanged();
    updateImplicitSize();
}

bool QFormulatorItem::canUndo() const
{
    return m_core->canUndo();
}

bool QFormulatorItem::canRedo() const
{
    return m_core->canRedo();
}

void QFormulatorItem::redraw()
{
    // Both calls are needed: polish() leads to updatePolish(), which paints the image, and
    // update() to updatePaintNode(), which uploads it.
    polish();
    update();
}

void QFormulatorItem::updatePolish()
{
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSizeF logical(width(), height());
    if (logical.isEmpty()) {
        // A null image makes updatePaintNode() delete its node, so an item without area shows
        // nothing.
        m_image = QImage();
        m_imageChanged = true;
        return;
    }
    // At most 8,192 pixels a side: a larger item is drawn at a lower ratio.
    constexpr qreal kMaxSide = 8192;
    // At ratio 2 an item 16384 wide gets min(2, 0.5) = 0.5, hence an image 8192 pixels wide.
    const qreal scale = std::min({ratio, kMaxSide / logical.width(), kMaxSide / logical.height()});
    const QSize pixels(std::max(1, int(std::ceil(logical.width() * scale))), std::max(1, int(std::ceil(logical.height() * scale))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSizeF drawn;
    m_view->drawSize(text(), drawn);
    {
        QPainter painter(&image);
        painter.scale(scale, scale);
        // The formula is centred vertically but starts no higher than the padding: height 100,
        // drawn height 20 and zoom 2 give (100 - 40) / 2 = 30. toItem() and fromItem() repeat this
        // sum and must change with it.
        const qreal top = std::max(m_padding, (logical.height() - drawn.height() * m_zoom) / 2);
        // Moved before the zoom is applied, so the padding is in item units and does not grow with
        // the zoom.
        painter.translate(m_padding, top);
        painter.scale(m_zoom, m_zoom);
        m_view->paint(text(), &painter, QRectF(QPointF(), drawn), m_showPlaceholders);
    }
    m_image = image;
    m_imageChanged = true;
}

QSGNode *QFormulatorItem::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(oldNode);
    if (m_image.isNull() || !window()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        // The node deletes its texture when another is set or when the node itself goes.
        node->setOwnsTexture(true);
        // A new node has no texture, even if the current image was already uploaded to an earlier
        // node.
        m_imageChanged = true;
    }
    if (m_imageChanged) {
        node->setTexture(window()->createTextureFromImage(m_image));
        m_imageChanged = false;
    }
    node->setRect(QRectF(0, 0, width(), height()));
    return node;
}

void QFormulatorItem::geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChanged(newGeometry, oldGeometry);
    // A move alone leaves the image valid.
    if (newGeometry.size() != oldGeometry.size())
        redraw();
}

void QFormulatorItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange)
        redraw();
}

// Emits a signal for each property that differs from the values the caller read before its change.
void QFormulatorItem::afterChange(const QString &textBefore, bool modifiedBefore, bool undoBefore, bool redoBefore)
{
    if (text() != textBefore) {
        // The editor has just read the new text: the view takes its tree.
        m_view->adopt(text(), m_core->document());
        emit textChanged();
        updateImplicitSize();
    }
    if (isModified() != modifiedBefore)
        emit modifiedChanged();
    if (canUndo() != undoBefore)
        emit canUndoChanged();
    if (canRedo() != redoBefore)
        emit canRedoChanged();
}

// Inverse of fromItem(); without a layout both give the point (0, 0).
QPointF QFormulatorItem::toItem(QPointF layoutPoint) const
{
    const fml::Layout *layout = m_view->layoutFor(text());
    if (!layout)
        return QPointF();
    const QSizeF drawn = layout->drawRect.size();
    const qreal top = std::max(m_padding, (height() - drawn.height() * m_zoom) / 2);
    return QPointF(m_padding, top) + (layoutPoint - layout->drawRect.topLeft()) * m_zoom;
}

QPointF QFormulatorItem::fromItem(QPointF itemPoint) const
{
    const fml::Layout *layout = m_view->layoutFor(text());
    if (!layout)
        return QPointF();
    const QSizeF drawn = layout->drawRect.size();
    const qreal top = std::max(m_padding, (height() - drawn.height() * m_zoom) / 2);
    return (itemPoint - QPointF(m_padding, top)) / m_zoom + layout->drawRect.topLeft();
}

void QFormulatorItem::updateImplicitSize()
{
    // The formula follows the style table: measuring lays it out again when the
    // table in effect changed.
    QSizeF size;
    m_view->drawSize(text(), size);
    // The padding counts on both sides and is not zoomed: width 50, zoom 2 and padding 4 give 108.
    setImplicitSize(size.width() * m_zoom + 2 * m_padding, size.height() * m_zoom + 2 * m_padding);
    redraw();
}
