// Fills of the page background and of objects, object opacity and the soft
// silhouette of collage shadows: forwards to the fill controller.

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowFillHost.h"

#include "objects/FillController.h"

void CKVMainWindow::setFillProperty(bool isPage, int fillType, const QVariantMap &params)
{
    CKVMainWindowFillHost::controllerOf(this)->setFillProperty(isPage, fillType, params);
}

void CKVMainWindow::setFillPropertyImpl(CKVRootObject *obj, int fillType, const QVariantMap &params)
{
    CKVMainWindowFillHost::controllerOf(this)->setFillPropertyImpl(obj, fillType, params);
}

void CKVMainWindow::doUpdateSingleAlpha(int alpha)
{
    CKVMainWindowFillHost::controllerOf(this)->doUpdateSingleAlpha(alpha);
}

void CKVMainWindow::setOpacity(int value, const QString &action)
{
    CKVMainWindowFillHost::controllerOf(this)->setOpacity(value, action);
}

void CKVMainWindow::blurImage(QImage &image)
{
    CFillController::blurImage(image);
}
