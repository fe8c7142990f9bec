// Writing files: the writers and the exports forward to the document save
// controller.

#include "mainwindow/KVMainWindowPrivate.h"

#include "document/DocumentSaveController.h"

int CKVMainWindow::jpegQuality() const
{
    return d->saveController->jpegQuality();
}

// The document is named by the caller, so it need not be the current one.
bool CKVMainWindow::writeDocumentFile(const QString &path, IDocument *document)
{
    return d->saveController->writeDocumentFile(path, document);
}

// Passes the arguments on in the same order; the three neighbouring bools are easy to mix up at a
// call site.
bool CKVMainWindow::saveToJpgFile(const QString &strFilePath, int quality, bool bBaseLineOptimized,
                                  bool bProgressive, bool bFileSizeOnly)
{
    return d->saveController->saveToJpgFile(strFilePath, quality, bBaseLineOptimized, bProgressive, bFileSizeOnly);
}

bool CKVMainWindow::exportDocument()
{
    return d->saveController->exportDocumentCopy();
}

void CKVMainWindow::doMenuSaveAsImageFile()
{
    d->saveController->doMenuSaveAsImageFile();
}

void CKVMainWindow::doMenuSaveAsSVGFile()
{
    d->saveController->doMenuSaveAsSVGFile();
}

// Takes the target path from the caller, whereas doMenuSaveAsImageFile() above has no path to pass
// on.
void CKVMainWindow::menuSaveAsImageFile(const QString &filePath)
{
    d->saveController->menuSaveAsImageFile(filePath);
}

QString CKVMainWindow::saveFileForPrint(int maxWidth, int maxHeight)
{
    return d->saveController->saveFileForPrint(maxWidth, maxHeight);
}

QString CKVMainWindow::saveFileForShare()
{
    return d->saveController->saveFileForShare();
}

// The size has no effect on the result: only the path reaches the controller. Changing the size at
// a call site will not change the picture.
QString CKVMainWindow::createPngFile(QSize qsize, const QString &strPath)
{
    Q_UNUSED(qsize)
    return d->saveController->createPngFile(strPath);
}

// Runs a static function, as does removeCompanionPng() below, so neither needs the window's save
// controller to exist yet.
void CKVMainWindow::saveImageFile(const QString &strFilePath, const QString &strFileName,
                                  const QByteArray &fileContent)
{
    CDocumentSaveController::saveImageFile(strFilePath, strFileName, fileContent);
}

void CKVMainWindow::removeCompanionPng(const QString &path)
{
    CDocumentSaveController::removeCompanionPng(path);
}

// Unlike the two static calls above, this one goes through the window's own save controller, which
// must have been created.
QVariantMap CKVMainWindow::imageScalingSave(const QString &filePath)
{
    return d->saveController->imageScalingSave(filePath);
}
