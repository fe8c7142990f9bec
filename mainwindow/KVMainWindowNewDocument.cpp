// New blank documents, page navigation of the current document, and the
// small picture-file queries and open-file dialogs: forwards to the document
// controller.

#include "mainwindow/KVMainWindowPrivate.h"

#include "document/DocumentController.h"
#include "canvas/WorkAreaController.h"

#include <QFileInfo>

// ---- new documents -----------------------------------------------------------------

void CKVMainWindow::doMenuNewDocument(const QString &inputTypt)
{
    // The document controller is used untested here and in the forwards below, so it must exist
    // before the window offers any of these actions.
    d->documentController->doMenuNewDocument(inputTypt);
}

void CKVMainWindow::closeNewImage()
{
    // Nothing is closed here: the signal is all this does, and the work is left to whoever is
    // connected to it.
    emit notifyCloseNewImage();
}

void CKVMainWindow::newDocument()
{
    d->documentController->newDocument();
}

// The first argument is accepted for the callers' sake but ignored. Only the position and the size
// reach the controller.
void CKVMainWindow::doNewDocument(const QString &, int x, int y, int width, int height)
{
    d->documentController->doNewDocument(x, y, width, height);
}

void CKVMainWindow::refreshPageRatios()
{
    d->documentController->refreshPageRatios();
}

void CKVMainWindow::refreshPageState()
{
    d->documentController->refreshPageState();
}

void CKVMainWindow::resetDefaultNameIndex()
{
    d->documentController->resetDefaultNameIndex();
}

// ---- pages -------------------------------------------------------------------------

void CKVMainWindow::nextPage()
{
    d->documentController->nextPage();
}

void CKVMainWindow::previousPage()
{
    d->documentController->previousPage();
}

void CKVMainWindow::gotoPage(int index)
{
    d->documentController->gotoPage(index);
}

void CKVMainWindow::movePage(int nIndexFrom, int nIndexTo)
{
    d->documentController->movePage(nIndexFrom, nIndexTo);
}

void CKVMainWindow::movePages(const QList<int> &listIndex, int nTargetIndex)
{
    d->documentController->movePages(listIndex, nTargetIndex);
}

int CKVMainWindow::getPageIndex() const
{
    // The index comes from the work area and not from the document controller, which handles the
    // page moves above.
    return d->workArea->mainPageIndex();
}

QString CKVMainWindow::getOriginalName()
{
    return d->documentController->originalName();
}

// ---- picture-file queries ----------------------------------------------------------

QSize CKVMainWindow::getImageSize(const QString &filePath, bool isCache)
{
    // The isCache flag is passed on as given. The cache belongs to the controller, and
    // addSizeCache() and checkSizeCachePathExist() below work on that same controller, so the
    // window keeps no sizes of its own.
    return d->documentController->getImageSize(filePath, isCache);
}

void CKVMainWindow::addSizeCache(const QString &filePath, const QSize &size)
{
    d->documentController->addSizeCache(filePath, size);
}

bool CKVMainWindow::checkSizeCachePathExist(const QString &filePath) const
{
    return d->documentController->checkSizeCachePathExist(filePath);
}

int CKVMainWindow::getImgTransformation(const QString &filePath)
{
    // A static call: it uses neither d nor an open document, so it can be made before the document
    // controller exists.
    return CDocumentController::getImgTransformation(filePath);
}

qlonglong CKVMainWindow::getLocalFileSize(const QString &filePath)
{
    // QFileInfo reports 0 for a file that does not exist, so a result of 0 does not tell an empty
    // file from a missing one.
    return QFileInfo(filePath).size();
}

// The filter comes back through the reference argument, as there is no return value. Like
// getImgTransformation(), this needs no controller instance.
void CKVMainWindow::getImageFileFilter(QString &filter)
{
    CDocumentController::getImageFileFilter(filter);
}

QString CKVMainWindow::getOpenDocumentName()
{
    return d->documentController->getOpenDocumentName();
}

QString CKVMainWindow::getOpenDocumentNameSeal()
{
    return d->documentController->getOpenDocumentNameSeal();
}

QString CKVMainWindow::getOpenFileForAddName(const QString &selectedFilter)
{
    return d->documentController->getOpenFileForAddName(selectedFilter);
}

QStringList CKVMainWindow::getOpenFileForAddNameList(const QString &selectedFilter)
{
    return d->documentController->getOpenFileForAddNameList(selectedFilter);
}
