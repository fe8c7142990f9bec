// Leaving the canvas eyedropper for the tool that was in use before it.

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"

void CKVMainWindow::backStrawTool(bool b)
{
    CZoToolController *controller = toolController();
    if (!controller)
        return;
    if (controller->getToolType() != CZoToolController::STRAWTOOL || b) {
        // Only remember the current tool as the one to come back to.
        controller->setStrawTool(false);
        return;
    }
    CKVGraphicsView *view = currentGraphicsView();
    if (!view)
        return;
    controller->setToolType(controller->getToolTypeOld(), controller->getToolParamsOld(), true);
    // The switch may have stopped (a pending perspective warp the user kept).
    if (controller->getToolType() == CZoToolController::STRAWTOOL)
        view->setEyedropperKey(QStringLiteral("pancolor"));
}
