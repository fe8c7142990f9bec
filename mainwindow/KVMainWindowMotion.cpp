// Motion paths of the selected object: forwards to the motion-path controller.

#include "mainwindow/KVMainWindowPrivate.h"

#include "media/MotionPathController.h"

// This and the other forwards below use d->motion untested, so the controller has to be stored
// there, as made by CKVMainWindowMotionHost::attach(), before any of them is called.
void CKVMainWindow::initMotionPath(const QJsonArray &var)
{
    d->motion->initMotionPath(var);
}

void CKVMainWindow::useMotionItem(int nIndex, bool bUsed)
{
    d->motion->useMotionItem(nIndex, bUsed);
}

void CKVMainWindow::moveMotionItem(int from, int to, int count)
{
    d->motion->moveMotionItem(from, to, count);
}

void CKVMainWindow::setMotionPath()
{
    d->motion->setMotionPath();
}

void CKVMainWindow::setMotionList(CKVRootObject *owner)
{
    d->motion->setMotionList(owner);
}

void CKVMainWindow::motionTimerTimeout()
{
    d->motion->motionTimerTimeout();
}
