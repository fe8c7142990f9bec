// Brush painting: forwards to the painter controller (canvas/), and the
// custom brush host the brush catalogue calls.

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "canvas/PainterController.h"
#include "canvas/PenController.h"
#include "document/DocumentController.h"
#include "mainwindow/KVMainWindowHelpers.h"

bool CKVMainWindow::doSelectBrush(bool erase)
{
    return d->painter->doSelectBrush(erase);
}

bool CKVMainWindow::activeKvPainter(bool erase)
{
    return d->painter->activeKvPainter(erase);
}

bool CKVMainWindow::checkPaintErase()
{
    return d->painter->checkPaintErase();
}

// First half of a pair: the parameters kept here or by setSavedBrushParams are read back through
// savedBrushParams. All three reach the same painter controller, so a later save replaces what an
// earlier one left.
void CKVMainWindow::saveBrushParamsForPen()
{
    d->painter->saveBrushParamsForPen();
}

void CKVMainWindow::setSavedBrushParams(const QVariantMap &params)
{
    d->painter->setSavedBrushParams(params);
}

QVariantMap CKVMainWindow::savedBrushParams() const
{
    return d->painter->savedBrushParams();
}

bool CKVMainWindow::createPainterObject()
{
    return d->painter->createPainterObject();
}

// With notify the caller decides whether the change is announced. Pass it deliberately, since the
// flag is handed on as it is.
void CKVMainWindow::deactivatePainter(bool notify)
{
    d->painter->deactivatePainter(notify);
}

void CKVMainWindow::onBrushPreview(const QImage &image, const QString &path)
{
    d->painter->onBrushPreview(image, path);
}

// The index counts within the given catalogue, so the two numbers have to be passed as a pair.
void CKVMainWindow::switchPainterItem(int catalogue, int index)
{
    d->painter->switchPainterItem(catalogue, index);
}

void CKVMainWindow::showPainterResourceTip()
{
    d->painter->showPainterResourceTip();
}

void CKVMainWindow::showPainterLoadingPrompt()
{
    // Shows the same tip as showPainterResourceTip; there is no separate text for loading, so
    // changing that tip changes both.
    d->painter->showPainterResourceTip();
}

void CKVMainWindow::selectAddCustomPainter()
{
    d->painter->selectAddCustomPainter();
}

void CKVMainWindow::doShowCustomPainterDlg()
{
    d->painter->doShowCustomPainterDlg();
}

void CKVMainWindow::savePainter()
{
    d->painter->savePainter();
}

IBrushPreviewCallback *CKVMainWindow::customPainterPreviewCallback()
{
    // The window itself is the callback, so the pointer is valid only as long as the window and
    // the receiver must not delete it.
    return this;
}

void CKVMainWindow::notifyCustomPainterChanged()
{
    // There is no signal of its own for a changed custom brush. Listeners of eraseModeChanged
    // therefore also run when the erase mode is still the same, and should not take the signal as
    // proof of a switch.
    emit eraseModeChanged();
}

void CKVMainWindow::resetCustomPainterParams()
{
    // The one brush call that goes to the pen controller and not to the painter: the blend
    // settings are reset there.
    d->pens->resetPainterBlend();
}

void CKVMainWindow::showCustomPainterMessage(const QString &title, const QString &text)
{
    d->painter->showCustomPainterMessage(title, text);
}

// The position is in view coordinates, so it must not be converted to page coordinates before the
// call.
void CKVMainWindow::insertDroppedImage(const QString &path, const QPoint &viewPos)
{
    d->painter->insertDroppedImage(path, viewPos);
}

QString CKVMainWindow::customPainterFileFilter()
{
    // Static, so the filter can be asked for without an open document.
    return CDocumentController::customPainterFileFilter();
}

void CKVMainWindow::refreshBrushCursor()
{
    d->painter->refreshBrushCursor();
}

// Related to lastPenSize, which reads the size from the same controller. Whether useLast or the
// given size counts is decided there, not here.
void CKVMainWindow::createPenCursor(int size, bool useLast)
{
    d->painter->createPenCursor(size, useLast);
}

int CKVMainWindow::lastPenSize() const
{
    return d->painter->lastPenSize();
}

void CKVMainWindow::doPreviewPenSize(int iPenSize)
{
    d->painter->doPreviewPenSize(iPenSize);
}

void CKVMainWindow::doHidePenSize()
{
    // Counterpart of doPreviewPenSize; code that starts a preview should also call this when the
    // size change ends.
    d->painter->doHidePenSize();
}

void CKVMainWindow::initPenToolModels()
{
    d->painter->initPenToolModels();
}

QVariantList CKVMainWindow::adjustPenModelList() const
{
    return d->painter->adjustPenModelList();
}

int CKVMainWindow::painterMode() const
{
    // Both this and eraseMode are read live from the painter controller. The window keeps no copy
    // that could fall out of step.
    return d->painter->painterMode();
}

bool CKVMainWindow::eraseMode() const
{
    return d->painter->eraseMode();
}
