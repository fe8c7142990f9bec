// The framework's drag-feedback notices: the canvas cursor follows the handle
// being dragged.

#include "mainwindow/KVMainWindowPrivate.h"

#include "app/KVAppInstance.h"
#include "canvas/ZoToolController.h"

#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>

namespace {

// Raises one of the page's drag-feedback flags (0 resizing, 1 rotating, 2 moving)
// for obj, or with none lowers them all.
void setFeedback(IKvPage *page, int which, CKVRootObject *obj)
{
    if (!page)
        return;
    bool resizing = false;
    bool rotating = false;
    bool moving = false;
    CKVRootObject *current = nullptr;
    if (which >= 0)
        page->getFeedbackState(resizing, rotating, moving, current);
    if (which == 0)
        resizing = true;
    else if (which == 1)
        rotating = true;
    else if (which == 2)
        moving = true;
    page->setFeedbackState(resizing, rotating, moving, which >= 0 ? obj : nullptr);
}

} // namespace

void CKVMainWindow::resizeFeedback(int handle, CKVRootObject *obj)
{
    if (!obj)
        return;
    setFeedback(getCurrentPage(), 0, obj);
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
    if (!obj)
        return;
    setFeedback(getCurrentPage(), 1, obj);
    setToolCursor(QStringLiteral("rotate"), 0);
}

void CKVMainWindow::moveFeedback(int, CKVRootObject *obj)
{
    if (!obj)
        return;
    setFeedback(getCurrentPage(), 2, obj);
    setToolCursor(QStringLiteral("moveshape"), 0);
}

void CKVMainWindow::feedbackEnd()
{
    setFeedback(getCurrentPage(), -1, nullptr);
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    CZoToolController *tools = instance ? instance->getToolController() : nullptr;
    const bool sign = tools && tools->getToolType() == CZoToolController::SIGN;
    setToolCursor(sign ? QStringLiteral("shape_create") : QStringLiteral("select"), 0);
}
