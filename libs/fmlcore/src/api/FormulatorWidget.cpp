#include "fmlcore/QFormulatorWidget.h"

#include "api/Logging.h"
#include "edit/EditorCore.h"

#include <QPaintEvent>
#include <QPainter>
#include <QThread>

#include <cmath>

QFormulatorWidget::QFormulatorWidget(QWidget *parent, QObject *owner)
    : QWidget(parent)
    , m_core(std::make_unique<fml::EditorCore>())
    , m_owner(owner)
{
    fml::ensureCore();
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

// Seam `fmlcore` layout, drawing and editing, for Formula plug-in: text,
// history, modified flag, signals and the style table are whole; every formula measures as one
// empty slot (`getDrawSize` false), `paintThis` and the items draw no formula, formula commands
// and typing are logged and do nothing (docs/STANDINS.md).
bool QFormulatorWidget::getDrawSize(QSizeF &size)
{
    m_drawSize = fml::emptyFormulaSize();
    size = m_drawSize;
    return false;
}

void QFormulatorWidget::paintThis(QPainter *p, const QRectF &rect, bool transparent, bool, bool)
{
    if (!p || !std::isfinite(rect.x()) || !std::isfinite(rect.y()) || !std::isfinite(rect.width())
        || !std::isfinite(rect.height()))
        return;
    if (QThread::currentThread() != thread())
        return;
    if (!transparent)
        p->fillRect(rect, palette().base());
}

void QFormulatorWidget::recalculateSize()
{
    QSizeF size;
    getDrawSize(size);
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
    qCDebug(lcFml) << "formula commands are not available yet:" << command.left(40);
    return false;
}

bool QFormulatorWidget::insertSimpleText(const QString &)
{
    qCDebug(lcFml) << "formula typing is not available yet";
    return false;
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
    return m_drawSize.toSize();
}

void QFormulatorWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintThis(&painter, QRectF(rect()), false, false, false);
}
