// The framework's drag-feedback notices: the canvas cursor follows the handle
// being dragged.

#include "mainwindow/KVMainWindowPrivate.h"

#include "app/KVAppInstance.h"
#include "canvas/ZoToolController.h"

#include <framework/KVRootObject.h>

void CKVMainWindow::resizeFeedback(int handle, CKVRootObject *obj)
{
    if (!obj)
        return;
    const int angle = int(obj->getOtherParams().value(QStringLiteral("rotate_angle")).toDouble() + 0.5);
    switch (handle) {
    case 6:
    case 10:
        setToolCursor(QStringLiteral("SizeFDiagCursor"), angle);
        break;
    case 8:
    case 12:
        setToolCursor(QStringLiteral("SizeBDiagCursor"), angle);
        break;
    case 7:
    case 11:
        setToolCursor(QStringLiteral("SizeVerCursor"), angle);
        break;
    case 9:
    case 13:
        setToolCursor(QStringLiteral("SizeHorCursor"), angle);
        break;
    default:
        break;
    }
}

void CKVMainWindow::rotateFeedback(int, CKVRootObject *obj)
{
    if (obj)
        setToolCursor(QStringLiteral("rotate"), 0);
}

void CKVMainWindow::moveFeedback(int, CKVRootObject *obj)
{
    if (obj)
        setToolCursor(QStringLiteral("moveshape"), 0);
}

void CKVMainWindow::feedbackEnd()
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    CZoToolController *tools = instance ? instance->getToolController() : nullptr;
    const bool sign = tools && tools->getToolType() == CZoToolController::SIGN;
    setToolCursor(sign ? QStringLiteral("shape_create") : QStringLiteral("select"), 0);
}
