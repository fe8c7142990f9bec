#pragma once

#include "fmlcore/QFormulatorItem.h"

#include <QRectF>

// The interactive formula editor of QML pages.
class FMLCORE_EXPORT QFormulatorEditItem : public QFormulatorItem
{
    Q_OBJECT
    Q_PROPERTY(QRectF caretRect READ caretRect NOTIFY caretRectChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)

public:
    explicit QFormulatorEditItem(QQuickItem *parent = nullptr);

    // An undoable edit that empties the formula.
    Q_INVOKABLE void Clear();
    // The selection, or the whole formula when nothing is selected; an empty
    // formula copies nothing.
    Q_INVOKABLE void editCopy();
    Q_INVOKABLE void editPaste();
    Q_INVOKABLE void editSelectAll();
    Q_INVOKABLE void editCut();
    Q_INVOKABLE bool tableInsertRow();
    Q_INVOKABLE bool tableInsertColumn();

    QRectF caretRect() const;
    bool hasSelection() const;

signals:
    void copyEvent();
    void pasteEvent();
    void caretRectChanged();
    void selectionChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
