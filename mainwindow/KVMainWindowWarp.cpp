// Stretch modes and the step-by-step perspective warp of a picture, and the
// warp tools' target checks: the window's members forward to the picture-warp
// controller.

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowImageWarpHost.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "imaging/ImageWarpController.h"

// Creates the pair on first use and returns the same controller afterwards. The host has to come
// first because the controller's constructor takes it. The members that act on a picture go
// through here, so any of them may be the first to create the controller.
CImageWarpController *CKVMainWindow::imageWarp()
{
    MainWindowImageWarpState &state = d->imageWarp;
    if (!state.host)
        state.host = new CKVMainWindowImageWarpHost(this);
    if (!state.controller)
        state.controller = new CImageWarpController(state.host, this);
    return state.controller;
}

// Looks at the stored pointer instead of calling imageWarp(), so merely asking creates nothing.
// Until a warp call has made the controller the answer is false; the undo host relies on this
// query too.
bool CKVMainWindow::isPerspectiveWarp() const
{
    return d->imageWarp.controller && d->imageWarp.controller->isPerspectiveWarp();
}

// Step 0 is also the answer before the controller exists, so 0 alone does not show that a warp has
// begun.
int CKVMainWindow::perspectiveStep() const
{
    return d->imageWarp.controller ? d->imageWarp.controller->perspectiveStep() : 0;
}

void CKVMainWindow::applyStretchMode(CKVRootObject *obj, const QString &mode)
{
    imageWarp()->applyStretchMode(obj, mode);
}

void CKVMainWindow::saveBeforePerspectiveWarp()
{
    imageWarp()->saveBeforePerspectiveWarp();
}

void CKVMainWindow::doPerspectiveWarp(int nStep)
{
    imageWarp()->doPerspectiveWarp(nStep);
}

bool CKVMainWindow::checkWarpSelection(bool warn)
{
    return imageWarp()->checkWarpSelection(warn);
}

bool CKVMainWindow::checkWarpImageObject(bool warn)
{
    return imageWarp()->checkWarpImageObject(warn);
}

bool CKVMainWindow::checkAdjustPen()
{
    return imageWarp()->checkAdjustPen();
}

bool CKVMainWindow::checkPaintBucket()
{
    return imageWarp()->checkPaintBucket();
}

void CKVMainWindow::doActivateImageEditing(bool bActive)
{
    imageWarp()->doActivateImageEditing(bActive);
}
