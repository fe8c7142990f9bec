#pragma once

#include "fmlcore/QFormulatorItem.h"

#include <QRectF>
#include <QTimer>

// The interactive formula editor of QML pages: caret, selection, keys, mouse,
// input methods and the clipboard over the item's formula.
class FMLCORE_EXPORT QFormulatorEditItem : public QFormulatorItem
{
    Q_OBJECT
    Q_PROPERTY(QRectF caretRect READ caretRect NOTIFY caretRectChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)

public:
    explicit QFormulatorEditItem(QQuickItem *parent = nullptr);

    // An undoable edit that empties the formula.
    Q_INVOKABLE void Clear();
    // The selection, or the whole formula when nothing is selected, as a
    // canonical math element; an empty formula copies nothing.
    Q_INVOKABLE void editCopy();
    Q_INVOKABLE void editPaste();
    Q_INVOKABLE void editSelectAll();
    Q_INVOKABLE void editCut();
    Q_INVOKABLE bool tableInsertRow();
    Q_INVOKABLE bool tableInsertColumn();

    // In item coordinates.
    QRectF caretRect() const { return m_caretRect; }
    bool hasSelection() const;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void copyEvent();
    void pasteEvent();
    void caretRectChanged();
    void selectionChanged();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

private:
    // Whether the item acts on this key (so window shortcuts leave it alone).
    bool handlesKey(const QKeyEvent *event) const;
    // After a caret move or an edit: new caret and selection boxes, blink anew.
    void caretMoved();
    void restartBlink();
    bool selectionAtCaretRow(QPointF itemPoint, bool extend);

    QRectF m_caretRect;
    QRectF m_selectionRect;
    bool m_hadSelection = false;
    bool m_caretVisible = true;
    bool m_rootHasImage = false; // scene graph: the first child is the formula image
    QTimer m_blink;
};
