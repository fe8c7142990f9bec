// The slice tool: forwards to the slice object controller.

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowSliceHost.h"

#include "slicing/SliceObjectController.h"

IKvPage *CKVMainWindow::doCutSlice(bool bUpdateUI)
{
    return CKVMainWindowSliceHost::controllerOf(this)->doCutSlice(bUpdateUI);
}

void CKVMainWindow::setAutoSlice(bool show)
{
    CKVMainWindowSliceHost::controllerOf(this)->setAutoSlice(show);
}

bool CKVMainWindow::hasCutSlice() const
{
    return CKVMainWindowSliceHost::controllerOf(const_cast<CKVMainWindow *>(this))->hasCutSlice();
}
