// The slice tool: forwards to the slice object controller.

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowSliceHost.h"

#include "slicing/SliceObjectController.h"
#include "slicing/SlicingController.h"
#include "util/KVTranslator.h"


// controllerOf() makes the controller if this is the first use of the slice tool, so there is no
// pointer to check.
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
    // The cast is needed because controllerOf() may have to create and store the controller. Even
    // this const query can therefore build it, together with its host and connections.
    return CKVMainWindowSliceHost::controllerOf(const_cast<CKVMainWindow *>(this))->hasCutSlice();
}

void CKVMainWindow::showSliceInputInvalidMsgBox()
{
    CKVTranslator *tr = CKVTranslator::GetInstance();
    // The answer is ignored, since OK is the sole button.
    showMessage(tr->getString(QStringLiteral("IDS_MSGBOX_INFO_TITLE"), QStringLiteral("info")),
                tr->getString(QStringLiteral("IDS_DEVIDE_SLICE_INPUT_NUMBER_INVALID"), QString()), QStringLiteral("OK"),
                QStringLiteral("WARNING"));
}
