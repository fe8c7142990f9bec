// The open road (routing a file to its loader), the open documents as a set
// (list model, switching) and closing them with the unsaved question: the
// window's names, forwarded to the document controllers.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowDocumentStateHost.h"

#include "document/DocumentController.h"
#include "document/DocumentListController.h"
#include "document/DocumentOpenController.h"
#include "document/DocumentStateController.h"

// Wires the direction that attach leaves out, from the window towards the current-document
// controller. The state host is used directly, so it must have been created before this step of
// the construction runs.
void CKVMainWindow::connectDocuments()
{
    d->stateHost->connectWindow();
}

// ---- the open documents ------------------------------------------------------------

int CKVMainWindow::documentCount() const
{
    return d->documentState->documentCount();
}

IDocument *CKVMainWindow::documentAt(int index) const
{
    return d->documentState->documentAt(index);
}

int CKVMainWindow::currentDocumentIndex() const
{
    return d->documentState->currentDocumentIndex();
}

// Goes to the document controller, while documentCount is answered by the document state
// controller. The limit check and the plain count are thus two separate questions to two objects.
bool CKVMainWindow::checkOpenDocumentCount()
{
    return d->documentController->checkOpenDocumentCount();
}

void CKVMainWindow::showCanvasAdjustedMessage()
{
    d->documentController->showCanvasAdjustedMessage();
}

bool CKVMainWindow::checkUpdateFileRecords(const QString &fileName)
{
    return d->documentState->checkUpdateFileRecords(fileName);
}

// Calls a static function and never touches d, so the answer does not depend on any controller
// having been created. isRawImageFile works the same way.
bool CKVMainWindow::checkFileExists(const QString &fullFileName)
{
    return CDocumentController::checkFileExists(fullFileName);
}

bool CKVMainWindow::isRawImageFile(const QString &filePath) const
{
    return CDocumentOpenController::isRawImageFile(filePath);
}

// Reads the result from the same controller that the open functions below call, so ask for it
// before another open starts if the value belongs to one particular file.
int CKVMainWindow::lastOpenResult() const
{
    return d->openController->lastOpenResult();
}

// ---- the open road -----------------------------------------------------------------

void CKVMainWindow::openDocument(const QString &filePath, bool bClear, bool, bool bUpdateFolder, int fromType,
                                 const QString &strAppType, const QString &strBaseName)
{
    // The third argument, a bool, has no name and goes no further. A call with (path, true, false,
    // true, 2, app, base) reaches the controller as (path, true, true, 2, app, base), so count
    // positions with care when adding or moving a flag.
    d->openController->openDocument(filePath, bClear, bUpdateFolder, fromType, strAppType, strBaseName);
}

void CKVMainWindow::openExternalDocumentImpl(const QString &filePath, bool bClear)
{
    d->openController->openExternalDocument(filePath, bClear);
}

void CKVMainWindow::openDocumentFromWeb(const QString &filePath, const QString &strAppType)
{
    d->openController->openDocumentFromWeb(filePath, strAppType);
}

// Takes no application type, unlike openDocument, and hands the controller's int straight back, so
// a caller gets the result at once without going through lastOpenResult.
int CKVMainWindow::openDocumentImpl(const QString &filePath, bool bClear, bool bUpdateFolder, int fromType,
                                    const QString &strBaseName)
{
    return d->openController->openDocumentImpl(filePath, bClear, bUpdateFolder, fromType, strBaseName);
}

void CKVMainWindow::showFormatNotAvailable(const QString &kind, const QString &path)
{
    d->openController->showFormatNotAvailable(kind, path);
}

// Answered by the document state controller, not by the open controller that serves the functions
// around it. The caller gets two answers: the returned bool, and resultCode, which is passed on by
// reference so that the controller can write into the caller's variable.
bool CKVMainWindow::openNativeDocument(const QString &path, int &resultCode)
{
    return d->documentState->openNativeDocument(path, resultCode);
}

void CKVMainWindow::finishOpenedDocument(const QString &path, bool ok)
{
    d->openController->finishOpenedDocument(path, ok);
}

void CKVMainWindow::saveUsageRecord(const QString &path)
{
    d->documentState->saveUsageRecord(path);
}

void CKVMainWindow::readingFileRecords()
{
    d->documentState->readingFileRecords();
}

void CKVMainWindow::buildHistoricalData(const QString &fileName)
{
    d->documentState->buildHistoricalData(fileName);
}

void CKVMainWindow::upOriginalThumbnail(const QString &fileName)
{
    d->documentState->upOriginalThumbnail(fileName);
}

// ---- the list of open documents and switching ------------------------------------

void CKVMainWindow::updateDocumentListModel()
{
    d->listController->updateDocumentListModel();
}

// The current-document controller handles this, whereas the list model and switchDocument belong
// to the list controller. Calling this function alone does not go through updateDocumentListModel
// here.
void CKVMainWindow::notifyDocumentChanged(bool exitPainter)
{
    d->documentState->notifyDocumentChanged(exitPainter);
}

void CKVMainWindow::switchDocument(int index)
{
    d->listController->switchDocument(index);
}

void CKVMainWindow::triggerCurrentPageSize()
{
    d->documentState->triggerCurrentPageSize();
}

void CKVMainWindow::triggerCurrentPageSizeEx()
{
    d->documentState->triggerCurrentPageSizeEx();
}

void CKVMainWindow::updateDocSize(int width, int height, bool keepZoom)
{
    d->documentState->updateDocSize(width, height, keepZoom);
}

// ---- closing -----------------------------------------------------------------------

int CKVMainWindow::askSaveBeforeClose(int index)
{
    // Asking and closing are separate entry points on the same controller. The int comes back
    // untranslated, so its meaning is set by the list controller and callers must compare against
    // that controller's values.
    return d->listController->askSaveBeforeClose(index);
}

int CKVMainWindow::closeDocument(int index, bool bSwitchToHome)
{
    return d->listController->closeDocument(index, bSwitchToHome);
}

void CKVMainWindow::changeDocNameForAsterisk()
{
    d->documentController->changeDocNameForAsterisk();
}

// ---- temporary files ---------------------------------------------------------------

void CKVMainWindow::addTempFile(const QString &path)
{
    // Adding, deleting and cleaning temporary files all go to the one document controller, so a
    // path is registered with the same object that is later told to delete.
    d->documentController->addTempFile(path);
}

void CKVMainWindow::deleteTmpFile()
{
    d->documentController->deleteTmpFile();
}

void CKVMainWindow::doCleanTmpFile(const QVariantList &filelist)
{
    d->documentController->doCleanTmpFile(filelist);
}
