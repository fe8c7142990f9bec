// Thumbnails of the material panels dragged onto the canvas: forwards to the
// insert controller.

#include "mainwindow/KVMainWindowPrivate.h"

#include "objects/InsertController.h"

QString CKVMainWindow::thumbnailLocalPath(const QString &dataFolder, const QString &type, const QString &ofile)
{
    return CInsertController::thumbnailLocalPath(dataFolder, type, ofile);
}

void CKVMainWindow::setDragThumbPara(const QVariantMap &para)
{
    d->insert->setDragThumbPara(para);
}

void CKVMainWindow::doDragthumb(const QString &source)
{
    d->insert->doDragthumb(source);
}

void CKVMainWindow::exitDragthumb()
{
    d->insert->exitDragthumb();
}

void CKVMainWindow::closeDragthumb()
{
    // No drag-thumbnail window is ever made: the thumbnails draw their own.
}

void CKVMainWindow::setbDragOpen(bool bOpen)
{
    d->insert->setDragOpen(bOpen);
}

bool CKVMainWindow::isDragOpen() const
{
    return d->insert->isDragOpen();
}

QPointF CKVMainWindow::storedInsertPos() const
{
    return d->insert->insertPos();
}

void CKVMainWindow::handleDragthumb(const QPoint &pos)
{
    d->insert->handleDragthumb(pos);
}
