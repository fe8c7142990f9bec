// The PDF, EPS and RAW open options and their loading threads' bodies, the
// batch view's file kind and the recursive file lister of the open dialogs.
// The loaders live in CDocumentLoadController; the window forwards to it.

#include "mainwindow/KVMainWindowPrivate.h"

#include "document/PictureBrowserController.h"

#include "document/DocumentLoadController.h"
#include "document/DocumentOpenController.h"
#include "mainwindow/KVMainWindowDocumentHost.h"
#include "util/KVLog.h"

void CKVMainWindow::setLoaderStepTimeout(int milliseconds)
{
    // A static call: the timeout is set on the controller class and not on this window's
    // loadController, so it is not a setting of one window.
    CDocumentLoadController::setLoaderStepTimeout(milliseconds);
}

COpenPdfController *CKVMainWindow::openPdfController() const
{
    // The document host holds the pointer, and the window keeps no copy. It can be null, so
    // callers test it, as pdfThumbnail in the page image host does.
    return d->documentHost->openPdfController();
}

void CKVMainWindow::setOpenPdfController(COpenPdfController *controller)
{
    d->documentHost->setOpenPdfController(controller);
}

CAdvanceRawReader *CKVMainWindow::rawReader() const
{
    // Same arrangement as the PDF controller: the document host holds the reader, and null means
    // there is none to ask for a preview or histogram.
    return d->documentHost->rawReader();
}

void CKVMainWindow::setRawReader(CAdvanceRawReader *reader)
{
    d->documentHost->setRawReader(reader);
}

// ---- PDF ---------------------------------------------------------------------------

bool CKVMainWindow::doOpenPdfFileOption(const QString &filePath, bool bSingleMode)
{
    return d->loadController->openPdfOptions(filePath, bSingleMode);
}

// Returns a number where loadPdfPages returns a bool, so the two results must not be tested in the
// same way.
int CKVMainWindow::loadPdfDocuments(const QString &path, const QString &objectType)
{
    return d->loadController->loadPdfDocuments(path, objectType);
}

bool CKVMainWindow::loadPdfPages(const QString &path, bool isObject, const QString &objectType)
{
    return d->loadController->loadPdfPages(path, isObject, objectType);
}

void CKVMainWindow::createPdfDoc()
{
    d->loadController->createPdfDoc();
}

void CKVMainWindow::PdfDocumentCount()
{
    // Despite the method's name no count is returned; the call asks the load controller to show
    // the document limit.
    d->loadController->showPdfDocumentLimit();
}

void CKVMainWindow::insertPdfImage(IKvPage *page, QImageEx *image, QString strName, bool bLast)
{
    d->loadController->insertPdfImage(page, image, strName, bLast);
}

bool CKVMainWindow::insertSinglePdfPage(const QString &path)
{
    return d->loadController->insertSinglePdfPage(path);
}

// Lets a caller ask about success after the load, which createPdfDoc and insertPdfImage need
// because they return nothing themselves.
bool CKVMainWindow::isPdfLoadSucceeded() const
{
    return d->loadController->isPdfLoadSucceeded();
}

// ---- EPS ---------------------------------------------------------------------------

bool CKVMainWindow::openEpsOptions(const QString &path, bool modeEnable)
{
    return d->loadController->openEpsOptions(path, modeEnable);
}

// The sizes and the resolution travel as text and are not parsed or checked here. openEpsFile
// takes the same five values in the same order but returns nothing, so a caller that must know the
// outcome needs this one.
bool CKVMainWindow::confirmOpenEps(const QString &width, const QString &height, const QString &resolution, int model,
                                   int antiAliasing)
{
    return d->loadController->confirmOpenEps(width, height, resolution, model, antiAliasing);
}

void CKVMainWindow::openEpsFile(const QString &width, const QString &height, const QString &resolution, int model,
                                int antiAliasing)
{
    d->loadController->openEpsFile(width, height, resolution, model, antiAliasing);
}

QString CKVMainWindow::getEpsSize(int option)
{
    return d->loadController->epsSize(option);
}

// ---- RAW ---------------------------------------------------------------------------

bool CKVMainWindow::doOpenRawImageOption(const QString &filePath)
{
    return d->loadController->openRawOptions(filePath);
}

int CKVMainWindow::loadRawDocument(const QString &path)
{
    return d->loadController->loadRawDocument(path);
}

// ---- the costume editor's document ---------------------------------------------------

void CKVMainWindow::initAnimatedPortraitDocument(const QImage &image)
{
    d->loadController->initAnimatedPortraitDocument(image);
}

// ---- batch view kind and the file lister --------------------------------------------

void CKVMainWindow::getPageMoreType(const QString &type)
{
    // A setter in spite of its name: the type is stored in the open controller, the same object
    // that notifyFolderChanged asks for the batch file format.
    d->openController->setBatchType(type);
}

void CKVMainWindow::notifyFolderChanged(const QString &folder, bool force, const QString &fileFormat)
{
    // The window's own media listing gets the first chance. When it returns true the folder has
    // been dealt with, and neither the signal nor the picture browser is used.
    if (listMediaFolder(folder, force, fileFormat))
        return;
    // Emitted before the browser is told, so directly connected slots finish first. The signal
    // does not carry force; a slot cannot tell a forced refresh from an ordinary one.
    emit folderListingRequested(folder, fileFormat);
    // Two formats go along: the one the caller asked for and the one the open controller holds for
    // the batch view, read at this moment. Set the batch type before calling if it is meant to
    // count.
    d->browser->notifyFolderChanged(folder, force, fileFormat, d->openController->batchFileFormat());
}

// Static work on the two arguments alone, so the result does not depend on the open document or
// the batch type.
QStringList CKVMainWindow::listFilesBySuffix(const QString &folder, const QStringList &suffixes)
{
    return CDocumentOpenController::listFilesBySuffix(folder, suffixes);
}
