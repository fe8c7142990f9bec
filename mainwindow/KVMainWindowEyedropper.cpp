// Leaving the canvas eyedropper for the tool that was in use before it
// (canvas/CanvasInputController.h).

#include "mainwindow/KVMainWindowPrivate.h"

#include "canvas/CanvasInputController.h"

void CKVMainWindow::backStrawTool(bool b)
{
    d->canvas.input->backStrawTool(b);
}
