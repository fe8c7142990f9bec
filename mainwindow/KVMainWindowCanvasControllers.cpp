// Makes the canvas controllers of the window: input, selection tracking,
// pixel selections, the drawing tools, tool switching, the guides and the
// view builder, each
// with the window's side of its host.

#include "mainwindow/KVMainWindowPrivate.h"

#include "mainwindow/KVMainWindowDrawingHost.h"
#include "mainwindow/KVMainWindowGuideHost.h"
#include "mainwindow/KVMainWindowInputHost.h"
#include "mainwindow/KVMainWindowPixelSelectHost.h"
#include "mainwindow/KVMainWindowSelectionHost.h"
#include "mainwindow/KVMainWindowToolHost.h"
#include "mainwindow/KVMainWindowViewBuilderHost.h"

void createCanvasControllers(CKVMainWindow *window, CKVMainWindowPrivate &d)
{
    d.canvas.input = CKVMainWindowInputHost::attach(window);
    d.canvas.selection = CKVMainWindowSelectionHost::attach(window);
    d.canvas.pixelSelection = CKVMainWindowPixelSelectHost::attach(window);
    d.canvas.drawing = CKVMainWindowDrawingHost::attach(window);
    d.canvas.tools = CKVMainWindowToolHost::attach(window);
    d.canvas.guides = CKVMainWindowGuideHost::attach(window);
    d.canvas.viewBuilder = CKVMainWindowViewBuilderHost::attach(window);
}
