// Pages of the current document reached from the window: the page members
// forward to the document controller; the picture-folder accessors QML reads
// stay here with the insert state they read.

#include "mainwindow/KVMainWindowPrivate.h"

#include "document/DocumentController.h"
#include "ui/ObjectListModel.h"
#include "util/LocalPath.h"

#include <qimageex/QImageEx.h>

#include <QFileInfo>

void CKVMainWindow::insertEpsImage(QImageEx *image, QString width, QString height, QString resolution, int model)
{
    d->documentController->insertEpsImage(image, width, height, resolution, model);
}

void CKVMainWindow::insertEpsObject(const QString &strPath, bool bSuccess, const QString &strName, QImageEx *image)
{
    d->documentController->insertEpsObject(strPath, bSuccess, strName, image);
}

void CKVMainWindow::insertPage(int nIndex)
{
    d->documentController->insertPage(nIndex);
}

void CKVMainWindow::deletePage(int nIndex)
{
    d->documentController->deletePage(nIndex);
}

int CKVMainWindow::getCurrentPageIndex()
{
    return d->documentController->currentPageIndex();
}

QString CKVMainWindow::getCurrentFolder()
{
    return curDirectory();
}

QString CKVMainWindow::getCurFolderOfPictures()
{
    CObjectListModel *photos = d->qml.photoList.get();
    if (!photos || photos->length() == 0)
        return d->insert->browserDefaultFolder();
    const QString url = photos->get(0).value(QStringLiteral("image_url")).toString();
    if (url.isEmpty())
        return QString();
    return QFileInfo(::toLocalPath(url)).absolutePath();
}

QString CKVMainWindow::getDropImageName()
{
    return d->insert->dropImageName();
}

void CKVMainWindow::aMultiPageListOf(QGraphicsScene **multiPageScen, QImage &dstImage, QSizeF &ImageSizeF)
{
    d->documentController->multiPageListOf(multiPageScen, dstImage, ImageSizeF);
}

IDocument *CKVMainWindow::getCurrentDocument()
{
    return d->documentController->currentDocument();
}

QImageEx CKVMainWindow::getCurImage()
{
    return d->documentController->currentImage();
}

void CKVMainWindow::setEpsFilePath(const QString &path)
{
    d->documentController->setEpsFilePath(path);
}

void CKVMainWindow::clampPageSize(int &width, int &height)
{
    CDocumentController::clampPageSize(width, height);
}
