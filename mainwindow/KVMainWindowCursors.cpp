// The framework's drag-feedback notices: the canvas cursor follows the handle
// being dragged (canvas/CanvasInputController.h).

#include "mainwindow/KVMainWindowPrivate.h"

#include "canvas/CanvasInputController.h"

void CKVMainWindow::resizeFeedback(int handle, CKVRootObject *obj)
{
    d->canvas.input->resizeFeedback(handle, obj);
}

void CKVMainWindow::rotateFeedback(int, CKVRootObject *obj)
{
    d->canvas.input->rotateFeedback(obj);
}

void CKVMainWindow::moveFeedback(int, CKVRootObject *obj)
{
    d->canvas.input->moveFeedback(obj);
}

void CKVMainWindow::feedbackEnd()
{
    d->canvas.input->feedbackEnd();
}
