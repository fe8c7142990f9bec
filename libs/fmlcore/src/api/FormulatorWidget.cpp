/*
 * Paints and edits one MathML formula in a QWidget, with an EditorCore for the text and a
 * FormulaView for layout and drawing. A successful edit here only emits textChanged(). The size
 * that sizeHint() reports is refreshed by getDrawSize() or recalculateSize(), and
 * updateViewDocument() asks for the repaint.
 */
#include "fmlcore/QFormulatorWidget.h"

#include "api/FormulaView.h"
#include "api/Logging.h"
#include "edit/EditorCore.h"

#include <QPaintEvent>
#include <QPainter>
#include <QThread>

#include <cmath>

QFormulatorWidget::QFormulatorWidget(QWidget *parent, QObject *owner)
    : QWidget(parent)
    , m_core(std::make_unique<fml::EditorCore>())
    , m_view(std::make_unique<fml::FormulaView>())
    , m_owner(owner)
{
    fml::ensureCore();
    // Gives sizeHint() a usable size before any text has been measured.
    m_drawSize = fml::emptyFormulaSize();
}

QFormulatorWidget::~QFormulatorWidget() = default;

void QFormulatorWidget::fileNew()
{
    setText(QString());
}

void QFormulatorWidget::clear()
{
    setText(QString());
}

void QFormulatorWidget::setText(const QString &mathml)
{
    m_core->load(mathml);
    emit textChanged();
}

QString QFormulatorWidget::text() const
{
    return m_core->text();
}

// Also stores the size for sizeHint(), whatever the returned flag says.
bool QFormulatorWidget::getDrawSize(QSizeF &size)
{
    const bool laidOut = m_view->drawSize(text(), size);
    m_drawSize = size;
    return laidOut;
}

void QFormulatorWidget::paintThis(QPainter *p, const QRectF &rect, bool transparent, bool, bool)
{
    // A null painter or a rectangle with an infinite or NaN side draws nothing.
    if (!p || !std::isfinite(rect.x()) || !std::isfinite(rect.y()) || !std::isfinite(rect.width())
        || !std::isfinite(rect.height()))
        return;
    if (QThread::currentThread() != thread()) {
        // Static, so the warning comes once per process and not at each refused call.
        static bool logged = false;
        if (!logged)
            qCWarning(lcFml) << "formulas are drawn on the GUI thread only";
        logged = true;
        return;
    }
    if (!transparent)
        p->fillRect(rect, palette().base());
    // The layout keeps the styles it was measured with, whatever the table holds now.
    m_view->paint(text(), p, rect);
}

void QFormulatorWidget::recalculateSize()
{
    // The order matters: the layout is made anew, then measured, and updateGeometry() makes the
    // parent layout ask for sizeHint() again.
    m_view->relayout(text());
    QSizeF size;
    m_view->drawSize(text(), size);
    m_drawSize = size;
    updateGeometry();
}

void QFormulatorWidget::updateViewDocument()
{
    update();
}

QObject *QFormulatorWidget::owner() const
{
    return m_owner;
}

bool QFormulatorWidget::isModified() const
{
    return m_core->isModified();
}

void QFormulatorWidget::setModified(bool modified)
{
    m_core->setModified(modified);
}

void QFormulatorWidget::clearUndoRedo()
{
    m_core->clearUndoRedo();
}

bool QFormulatorWidget::insertNewNode(const QString &command)
{
    // A refused edit emits nothing, so textChanged() here stands for an edit that took effect.
    if (!m_core->insertCommand(command))
        return false;
    emit textChanged();
    return true;
}

bool QFormulatorWidget::insertSimpleText(const QString &text)
{
    if (!m_core->insertText(text))
        return false;
    emit textChanged();
    return true;
}

bool QFormulatorWidget::undo()
{
    if (!m_core->undo())
        return false;
    emit textChanged();
    return true;
}

bool QFormulatorWidget::redo()
{
    if (!m_core->redo())
        return false;
    emit textChanged();
    return true;
}

QSize QFormulatorWidget::sizeHint() const
{
    // Rounds to the nearest pixel: 20.4 by 30.6 becomes 20 by 31.
    return m_drawSize.toSize();
}

void QFormulatorWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintThis(&painter, QRectF(rect()), false, false, false);
}
