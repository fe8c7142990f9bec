// The window's side of the canvas context menus: the selection entries go to
// the pixel selection controller, which hands the AI entries to the AI controller.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "canvas/PixelSelectionController.h"

#include "ai/AIGCController.h"
#include "app/KVAppInstance.h"
#include "util/KVLog.h"

bool CKVMainWindow::applyCanvasSelectionAction(const QVariantMap &params)
{
    return d->canvas.pixelSelection->applyCanvasSelectionAction(params);
}

bool CKVMainWindow::performCanvasAIAction(const QString &action)
{
    return d->canvas.pixelSelection->performCanvasAIAction(action);
}
