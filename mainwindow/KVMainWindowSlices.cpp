// The slice tool's start: forwards to the slice object controller.

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowSliceHost.h"

#include "slicing/SliceObjectController.h"

IKvPage *CKVMainWindow::doCutSlice(bool bUpdateUI)
{
    return CKVMainWindowSliceHost::controllerOf(this)->doCutSlice(bUpdateUI);
}
