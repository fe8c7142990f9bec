#pragma once

#include "fmlcore/fmlcore_export.h"

#include <QImage>
#include <QQuickItem>
#include <QString>

#include <memory>

namespace fml {
class EditorCore;
class FormulaView;
}

// A QML item that shows a formula and edits it through calls (no keyboard or
// mouse of its own).
class FMLCORE_EXPORT QFormulatorItem : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool modified READ isModified WRITE setModified NOTIFY modifiedChanged)
    Q_PROPERTY(qreal zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    Q_PROPERTY(qreal padding READ padding WRITE setPadding NOTIFY paddingChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY canRedoChanged)

public:
    explicit QFormulatorItem(QQuickItem *parent = nullptr);
    ~QFormulatorItem() override;

    // Builds the library's non-GUI tables; safe before the application object
    // exists. Optional and idempotent.
    static void initFormulatorCore();

    Q_INVOKABLE void setText(const QString &mathml);
    Q_INVOKABLE QString text() const;
    bool isModified() const;
    // false marks the current history position clean; true forces the flag
    // until the next clean mark.
    Q_INVOKABLE void setModified(bool modified);
    // Empties both histories; the document and the flag stay.
    Q_INVOKABLE void clearUndoRedo();
    Q_INVOKABLE bool insertNewNode(const QString &command);
    Q_INVOKABLE bool insertSimpleText(const QString &text);
    Q_INVOKABLE bool undo();
    Q_INVOKABLE bool redo();

    qreal zoom() const { return m_zoom; }
    void setZoom(qreal zoom);
    qreal padding() const { return m_padding; }
    void setPadding(qreal padding);
    bool canUndo() const;
    bool canRedo() const;

signals:
    void textChanged();
    void modifiedChanged();
    void zoomChanged();
    void paddingChanged();
    void canUndoChanged();
    void canRedoChanged();

protected:
    // The formula is painted here, on the GUI thread, into an image the scene
    // graph node then only shows.
    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;
    void geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    // The image the last polish painted (item size × device pixel ratio).
    const QImage &formulaImage() const { return m_image; }

    fml::EditorCore &core() const { return *m_core; }
    fml::FormulaView &view() const { return *m_view; }
    // Item coordinates of a point of the formula's layout.
    QPointF toItem(QPointF layoutPoint) const;
    QPointF fromItem(QPointF itemPoint) const;
    // Editors outline empty slots.
    bool m_showPlaceholders = false;
    // Runs an edit of the core and sends the signals of what it changed.
    template <typename Edit>
    bool edit(Edit &&step);
    void afterChange(const QString &textBefore, bool modifiedBefore, bool undoBefore, bool redoBefore);

private:
    void updateImplicitSize();
    // Asks for a new image at the next polish.
    void redraw();

    std::unique_ptr<fml::EditorCore> m_core;
    std::unique_ptr<fml::FormulaView> m_view;
    QImage m_image;
    bool m_imageChanged = false;
    qreal m_zoom = 1.0;
    qreal m_padding = 8.0;
};

template <typename Edit>
bool QFormulatorItem::edit(Edit &&step)
{
    const QString before = text();
    const bool modifiedBefore = isModified();
    const bool undoBefore = canUndo();
    const bool redoBefore = canRedo();
    const bool done = step();
    afterChange(before, modifiedBefore, undoBefore, redoBefore);
    return done;
}
