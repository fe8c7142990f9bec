// Saving documents: the save roads forward to the document save controller;
// the save-file dialog (and the hook tests put in its place) stays here.

#include "mainwindow/KVMainWindowPrivate.h"

#include "document/DocumentSaveController.h"

#include <QFileDialog>

namespace {

// One hook shared by all windows, created empty on first use. It is returned by reference so that
// the setter can replace it in place.
CKVMainWindow::SaveFileDialogHook &saveDialogHook()
{
    static CKVMainWindow::SaveFileDialogHook hook;
    return hook;
}

} // namespace

void CKVMainWindow::setSaveFileDialogHook(SaveFileDialogHook hook)
{
    // Passing an empty hook brings the real dialog back, because askSaveFilePath() tests the hook
    // before calling it.
    saveDialogHook() = std::move(hook);
}

QString CKVMainWindow::askSaveFilePath(const QString &title, const QString &path, const QString &filters,
                                      QString *selectedFilter)
{
    // The hook replaces the dialog entirely: its return value is used as the chosen path, and it
    // receives the selectedFilter pointer to fill in itself.
    if (saveDialogHook())
        return saveDialogHook()(title, path, filters, selectedFilter);
    // Qt returns an empty string when the user cancels, so callers must treat an empty path as no
    // choice made.
    return QFileDialog::getSaveFileName(this, title, path, filters, selectedFilter);
}

bool CKVMainWindow::doSaveDocument()
{
    // Passes a null document, leaving the controller to settle which one is meant; the overload
    // below names it explicitly.
    return d->saveController->doSaveDocument(nullptr);
}

bool CKVMainWindow::doSaveDocument(IDocument *document)
{
    return d->saveController->doSaveDocument(document);
}

bool CKVMainWindow::doSaveAsDocument()
{
    return d->saveController->doSaveAsDocument();
}

void CKVMainWindow::doSaveDocumentForAsynImp(const QString &strFilePath, IDocument *pDoc)
{
    // Nothing is returned, so a caller cannot learn from this call whether the save succeeded.
    d->saveController->doSaveDocumentForAsynImp(strFilePath, pDoc);
}

bool CKVMainWindow::documentNeedsLayers(IDocument *document)
{
    return d->saveController->documentNeedsLayers(document);
}

int CKVMainWindow::classifySaveTarget(QString &path, IDocument *document)
{
    // The path is a non-const reference, so the controller may rewrite it; callers should go on
    // with the variable they passed and not with an earlier copy.
    return d->saveController->classifySaveTarget(path, document);
}

bool CKVMainWindow::saveDocumentBody(IDocument *document)
{
    return d->saveController->saveDocumentBody(document);
}

bool CKVMainWindow::saveDocumentImpl(IDocument *document)
{
    return d->saveController->saveDocumentImpl(document);
}

bool CKVMainWindow::confirmFixedName(const QString &chosen, const QString &fixed)
{
    return d->saveController->confirmFixedName(chosen, fixed);
}

bool CKVMainWindow::probeWritableTarget(const QString &fixed)
{
    return d->saveController->probeWritableTarget(fixed);
}

bool CKVMainWindow::askSaveFileName(bool withAllTypes, bool saveAs, QString &path, IDocument *document)
{
    // The chosen name comes back through path and the outcome through the return value, so check
    // the result before using the path.
    return d->saveController->askSaveFileName(withAllTypes, saveAs, path, document);
}

bool CKVMainWindow::showJpegOptionsDialog(const QString &pageData, IDocument *document)
{
    return d->saveController->showJpegOptionsDialog(pageData, document);
}

void CKVMainWindow::reportSaveResult(const QString &path, bool ok, IDocument *document)
{
    d->saveController->reportSaveResult(path, ok, document);
}

void CKVMainWindow::saveDocument(bool isSave)
{
    d->saveController->saveDocument(isSave);
}

void CKVMainWindow::saveAsDocument()
{
    d->saveController->saveAsDocument();
}

bool CKVMainWindow::saveByFileType()
{
    return d->saveController->saveByFileType();
}

bool CKVMainWindow::saveAsByFileType()
{
    return d->saveController->saveAsByFileType();
}

void CKVMainWindow::doMenuSaveAsFile(bool isSave, bool isSingleLayer, bool saveTitle)
{
    d->saveController->doMenuSaveAsFile(isSave, isSingleLayer, saveTitle);
}

QString CKVMainWindow::getDefaultFileName()
{
    // A static call, so unlike the other forwards it works without a save controller instance.
    return CDocumentSaveController::getDefaultFileName();
}

QString CKVMainWindow::getAppSaveDir()
{
    // CKVMainWindowRTAIHost::saveDir() reads this value as well, and its setSaveDir() writes
    // through the setter below, so real-time AI and document saving share one folder setting.
    return d->saveController->getAppSaveDir();
}

void CKVMainWindow::setAppSaveDir(const QString &filePath)
{
    d->saveController->setAppSaveDir(filePath);
}
