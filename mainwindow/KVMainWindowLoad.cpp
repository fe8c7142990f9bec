// Loading pictures into documents: the new document a load fills, and the
// window's names of the dispatcher by format, the decoding behind the progress
// page and the steps around every load (CDocumentStateController,
// CDocumentOpenController and CDocumentLoadController do the work).

#include "mainwindow/KVMainWindowPrivate.h"

#include "document/DocumentLoadController.h"
#include "document/DocumentOpenController.h"
#include "document/DocumentStateController.h"

void CKVMainWindow::setDecodeHook(std::function<void()> hook)
{
    CDocumentLoadController::setDecodeHook(std::move(hook));
}

void CKVMainWindow::handle_for_createDocument()
{
    d->documentState->createDocument();
}

void CKVMainWindow::handle_for_afterLoadImage(bool bOk, const QString &path, bool bUpdateFolder, int fromType)
{
    d->openController->afterLoadImage(bOk, path, bUpdateFolder, fromType);
}

bool CKVMainWindow::doLoadImage(const QString &strFileName, const QString &strObjectType, const QString &strBaseName)
{
    return d->openController->doLoadImage(strFileName, strObjectType, strBaseName);
}

int CKVMainWindow::doLoadImageEx(const QString &fileName, bool bInsert, const QString &objectType, QImage *image,
                                 const QString &baseName)
{
    return d->openController->doLoadImageEx(fileName, bInsert, objectType, image, baseName);
}

bool CKVMainWindow::loadImageWithProgress(const QString &fileName, bool bInsert, const QString &objectType,
                                          QImage *image, const QString &)
{
    return d->loadController->loadImageWithProgress(fileName, bInsert, objectType, image);
}

bool CKVMainWindow::placeLoadedImage(const QImage &image, bool bInsert, const QString &path)
{
    return d->loadController->placeLoadedImage(image, bInsert, path);
}
