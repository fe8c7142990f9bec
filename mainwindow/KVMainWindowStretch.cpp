// Stretch mode of image objects: forwards to the picture-warp controller.

#include "mainwindow/KVMainWindow.h"

#include "imaging/ImageWarpController.h"

// The window keeps no copy of the mode, so this cannot drift from what the setters passed on.
bool CKVMainWindow::getStretchMode()
{
    return imageWarp()->getStretchMode();
}

void CKVMainWindow::setStretchMode(bool transform)
{
    imageWarp()->setStretchMode(transform);
}

// Unlike the overload above, this one also passes the name of a transform tool.
void CKVMainWindow::setStretchMode(bool stretch_transform, const QString &transform_tool)
{
    imageWarp()->setStretchMode(stretch_transform, transform_tool);
}

void CKVMainWindow::restoreImageHandles(CKVRootObject *obj)
{
    imageWarp()->restoreImageHandles(obj);
}

void CKVMainWindow::resetImageEditHandles()
{
    imageWarp()->resetImageEditHandles();
}
