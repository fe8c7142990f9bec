#pragma once

#include "fmlcore/fmlcore_export.h"

#include <QSizeF>
#include <QWidget>

#include <memory>

namespace fml {
class EditorCore;
class FormulaView;
}

// Holds, measures and draws one formula (presentation MathML). Page objects use
// it off-screen; it never needs a native window.
class FMLCORE_EXPORT QFormulatorWidget : public QWidget
{
    Q_OBJECT

public:
    explicit QFormulatorWidget(QWidget *parent = nullptr, QObject *owner = nullptr);
    ~QFormulatorWidget() override;

    // An empty document: text "", no history, not modified.
    void fileNew();
    void clear();
    // Loading is not an edit: history cleared, not modified. Never fails: text
    // that cannot be read is kept as it was given.
    void setText(const QString &mathml);
    // While unedited since the load, exactly the text given to setText.
    QString text() const;

    // Always writes a finite size of at least 1 x 1 px; true when the formula
    // has content that laid out without error.
    virtual bool getDrawSize(QSizeF &size);
    // Draws the formula at its natural size centred in rect, in the painter's
    // current coordinates; the painter's state is left as it was.
    virtual void paintThis(QPainter *p, const QRectF &rect, bool transparent, bool showCaretAndSelection,
                           bool showPlaceholders);
    void recalculateSize();
    void updateViewDocument();
    QObject *owner() const;

    bool isModified() const;
    void setModified(bool modified);
    void clearUndoRedo();
    bool insertNewNode(const QString &command);
    bool insertSimpleText(const QString &text);
    bool undo();
    bool redo();

    QSize sizeHint() const override;

signals:
    void textChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<fml::EditorCore> m_core;
    std::unique_ptr<fml::FormulaView> m_view;
    QObject *m_owner = nullptr;
    QSizeF m_drawSize;
};
