#include "fmlcore/QFormulatorItem.h"

#include "api/Logging.h"
#include "edit/EditorCore.h"

#include <QSGNode>

#include <cmath>

QFormulatorItem::QFormulatorItem(QQuickItem *parent)
    : QQuickItem(parent)
    , m_core(std::make_unique<fml::EditorCore>())
{
    fml::ensureCore();
    setFlag(ItemHasContents, true);
    updateImplicitSize();
}

QFormulatorItem::~QFormulatorItem() = default;

void QFormulatorItem::setText(const QString &mathml)
{
    const bool modifiedBefore = isModified();
    const bool undoBefore = canUndo();
    const bool redoBefore = canRedo();
    m_core->load(mathml);
    // A load is announced even when the text stays the same.
    emit textChanged();
    updateImplicitSize();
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
    qCDebug(lcFml) << "formula commands are not available yet:" << command.left(40);
    return false;
}

bool QFormulatorItem::insertSimpleText(const QString &)
{
    qCDebug(lcFml) << "formula typing is not available yet";
    return false;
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
    if (!std::isfinite(zoom) || zoom <= 0 || qFuzzyCompare(zoom, m_zoom))
        return;
    m_zoom = zoom;
    emit zoomChanged();
    updateImplicitSize();
}

void QFormulatorItem::setPadding(qreal padding)
{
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

// Drawing comes with the formula layout; until then the item shows nothing.
QSGNode *QFormulatorItem::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    delete oldNode;
    return nullptr;
}

void QFormulatorItem::afterChange(const QString &textBefore, bool modifiedBefore, bool undoBefore, bool redoBefore)
{
    if (text() != textBefore) {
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

void QFormulatorItem::updateImplicitSize()
{
    const QSizeF size = fml::emptyFormulaSize();
    setImplicitSize(size.width() * m_zoom + 2 * m_padding, size.height() * m_zoom + 2 * m_padding);
}
