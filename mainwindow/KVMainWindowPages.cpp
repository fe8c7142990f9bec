// Pages of the current document reached from the window: the page members
// forward to the document controller, the picture-folder accessors QML reads
// to the picture chooser and the insert controller.

#include "mainwindow/KVMainWindowPrivate.h"

#include "document/DocumentController.h"
#include "document/PictureChooserController.h"
#include "objects/InsertController.h"

#include <qimageex/QImageEx.h>

void CKVMainWindow::insertEpsImage(QImageEx *image, QString width, QString height, QString resolution, int model)
{
    d->documentController->insertEpsImage(image, width, height, resolution, model);
}

void CKVMainWindow::insertEpsObject(const QString &strPath, bool bSuccess, const QString &strName, QImageEx *image)
{
    d->documentController->insertEpsObject(strPath, bSuccess, strName, image);
}

// The index goes on unchecked, as it does in insertPageAfter and deletePage. After an insert or a
// delete, indexes kept by the caller may point to other pages, so read getCurrentPageIndex again.
void CKVMainWindow::insertPage(int nIndex)
{
    d->documentController->insertPage(nIndex);
}

void CKVMainWindow::insertPageAfter(int nIndex)
{
    d->documentController->insertPageAfter(nIndex);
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
    // Answers from the window's own curDirectory, while getCurFolderOfPictures asks the picture
    // chooser. The two folders are separate and can differ.
    return curDirectory();
}

QString CKVMainWindow::getCurFolderOfPictures()
{
    return d->pictureChooser->picturesFolder();
}

QString CKVMainWindow::getDropImageName()
{
    return d->insert->dropImageName();
}

// All results come back through the parameters: the scene through a pointer to a pointer, the
// image and its size by reference.
void CKVMainWindow::aMultiPageListOf(QGraphicsScene **multiPageScen, QImage &dstImage, QSizeF &ImageSizeF)
{
    d->documentController->multiPageListOf(multiPageScen, dstImage, ImageSizeF);
}

IDocument *CKVMainWindow::getCurrentDocument()
{
    // Can be null when no document is open. hasDocument in the online image host relies on exactly
    // this test.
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
    // Changes both values in place, so a caller that still needs the requested size must copy it
    // first. The limits belong to the class and not to the current document.
    CDocumentController::clampPageSize(width, height);
}
