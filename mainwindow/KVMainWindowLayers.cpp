// Copy, cut and paste of page objects and of selection pixels, and plain text
// on the system clipboard: forwards to the clipboard controller.

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowClipboardHost.h"

#include "document/ClipboardController.h"

bool CKVMainWindow::vectorEditCopyPaste(bool isCopy, CKVRootObject *obj)
{
    return CKVMainWindowClipboardHost::controllerOf(this)->vectorEditCopyPaste(isCopy, obj);
}

void CKVMainWindow::copy()
{
    // Drops the success flag; callers that must know whether the copy worked use copyObjects.
    copyObjects();
}

bool CKVMainWindow::copyObjects()
{
    return CKVMainWindowClipboardHost::controllerOf(this)->copyObjects();
}

void CKVMainWindow::cut()
{
    CKVMainWindowClipboardHost::controllerOf(this)->cut();
}

void CKVMainWindow::paste()
{
    CKVMainWindowClipboardHost::controllerOf(this)->paste();
}

void CKVMainWindow::copyToClipboard(const QString &cpContent)
{
    // Text goes through static functions of the clipboard controller, so neither this nor
    // getClipboardData needs the window's own controller.
    CClipboardController::setClipboardText(cpContent);
}

QString CKVMainWindow::getClipboardData()
{
    return CClipboardController::clipboardText();
}

bool CKVMainWindow::supportCopyObjs() const
{
    // controllerOf takes a non-const window, so this const query has to cast the constness away to
    // reach the controller that copyObjects uses.
    return CKVMainWindowClipboardHost::controllerOf(const_cast<CKVMainWindow *>(this))->canCopySelection();
}

bool CKVMainWindow::copySelectionImage(bool asNewLayer)
{
    // The bool is the controller's own result, passed on unchanged.
    return CKVMainWindowClipboardHost::controllerOf(this)->copySelectionImage(asNewLayer);
}
