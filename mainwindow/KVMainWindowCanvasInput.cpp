// Canvas input on the window side: forwards to the canvas input controller
// (canvas cursors, mouse moves, the rulers' cursor mark, the eyedropper).

#include "mainwindow/KVMainWindowPrivate.h"

#include "canvas/CanvasInputController.h"
#include "imaging/KvWarpUIControl.h"
#include "canvas/KeyCommandController.h"

void CKVMainWindow::setToolCursor(const QString &name, int angle)
{
    d->canvas.input->setToolCursor(name, angle);
}

void CKVMainWindow::setSelectionCursor(const QString &name)
{
    d->canvas.input->setSelectionCursor(name);
}

void CKVMainWindow::setCanvasCursor(QVariantMap *desc)
{
    // A null map is ignored, but a map without cursor_name still reaches the controller, with an
    // empty name.
    if (desc)
        d->canvas.input->setCanvasCursor(desc->value(QStringLiteral("cursor_name")).toString());
}

// The pointer is passed on untested, so a null position is left for the controller to deal with.
void CKVMainWindow::updateRulerCursor(const QPoint *globalPos)
{
    d->canvas.input->updateRulerCursor(globalPos);
}

void CKVMainWindow::updatePainterRadius()
{
    d->canvas.input->updatePainterRadius();
}

QPointF CKVMainWindow::lastMouseScenePos() const
{
    return d->canvas.input->lastMouseScenePos();
}

void CKVMainWindow::slotMouseMove(const QPoint &ptCursor)
{
    d->canvas.input->mouseMoved(ptCursor);
}

void CKVMainWindow::doColorSuckerTool(const QString &opkey)
{
    d->canvas.input->startEyedropper(opkey);
}

void CKVMainWindow::notifyColorPickerTool(const QString &opkey, const QColor &c)
{
    d->canvas.input->colorPicked(opkey, c);
}

bool CKVMainWindow::isWarpMode() const
{
    // The warp control may not exist, and then the answer is false. getFilterState relies on this
    // when it asks at any time.
    return d->uiControls.warpControl && d->uiControls.warpControl->isWarpMode();
}

// The delete state belongs to the key command controller, not to canvas input; getDelEnabled reads
// it from the same place.
void CKVMainWindow::setDelEnabled(bool enabled)
{
    d->shell.keys->setDeleteEnabled(enabled);
}

bool CKVMainWindow::getDelEnabled() const
{
    return d->shell.keys->deleteEnabled();
}
