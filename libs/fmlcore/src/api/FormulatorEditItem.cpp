#include "fmlcore/QFormulatorEditItem.h"

#include "api/Logging.h"
#include "edit/EditorCore.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

QFormulatorEditItem::QFormulatorEditItem(QQuickItem *parent)
    : QFormulatorItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setFlag(ItemAcceptsInputMethod, true);
    setActiveFocusOnTab(true);
}

void QFormulatorEditItem::Clear()
{
    edit([&] {
        core().applyEdit(fml::emptyFormulaText());
        return true;
    });
}

// Until the formula writer exists the text goes out as it is held.
void QFormulatorEditItem::editCopy()
{
    const QString formula = text();
    if (!fml::EditorCore::hasContent(formula))
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("application/mathml+xml"), formula.toUtf8());
    mime->setText(formula);
    clipboard->setMimeData(mime);
    emit copyEvent();
}

void QFormulatorEditItem::editPaste()
{
    qCDebug(lcFml) << "formula paste is not available yet";
}

void QFormulatorEditItem::editSelectAll()
{
    qCDebug(lcFml) << "formula selection is not available yet";
}

// Nothing can be selected yet, so a cut copies and removes nothing.
void QFormulatorEditItem::editCut()
{
    editCopy();
}

bool QFormulatorEditItem::tableInsertRow()
{
    return false;
}

bool QFormulatorEditItem::tableInsertColumn()
{
    return false;
}

QRectF QFormulatorEditItem::caretRect() const
{
    return QRectF();
}

bool QFormulatorEditItem::hasSelection() const
{
    return false;
}

void QFormulatorEditItem::mousePressEvent(QMouseEvent *event)
{
    forceActiveFocus(Qt::MouseFocusReason);
    QFormulatorItem::mousePressEvent(event);
}
