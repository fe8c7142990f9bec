// Printing and the file dialogs offered to QML (CPrintController and
// CFileDialogController do the work).

#include "mainwindow/KVMainWindowPrivate.h"

#include "document/FileDialogController.h"
#include "document/PrintController.h"

void CKVMainWindow::doMenuprintFile()
{
    // Needs CKVMainWindowPrintHost::attach to have run, as do the other members here that go
    // through d->print or d->fileDialogs.
    d->print->doMenuprintFile();
}

QVariantList CKVMainWindow::getPrinterList(int dpiValue)
{
    // A static call that does not touch d->print, so it also works before the print controller
    // exists.
    return CPrintController::getPrinterList(dpiValue);
}

bool CKVMainWindow::doPrint(const QVariantMap &printParam, bool showPrintDialog)
{
    return d->print->doPrint(printParam, showPrintDialog);
}

// The target, source and pictureSize arguments are passed on by reference, so the controller can
// change the caller's variables; fullSize is a copy and stays as given.
void CKVMainWindow::computePrintRects(QRectF &target, QRectF &source, QPrinter &printer, double dpiScale,
                                      QSize &pictureSize, QSize fullSize, const QString &mode, int alignIndex)
{
    CPrintController::computePrintRects(target, source, printer, dpiScale, pictureSize, fullSize, mode, alignIndex);
}

QString CKVMainWindow::getExistingDirectory(const QString &folder)
{
    return d->fileDialogs->getExistingDirectory(folder);
}

QString CKVMainWindow::getExistDirFromPath(const QString &path)
{
    return CFileDialogController::getExistDirFromPath(path);
}

QString CKVMainWindow::getFileNameOrDirForQml(const QString &type)
{
    return d->fileDialogs->getFileNameOrDirForQml(type);
}

QString CKVMainWindow::getFileNameOrDirForQml(const QString &type, const QString &saveDir)
{
    // Hands the caller's saveDir to the controller's matching overload; the version above leaves
    // the folder to the controller.
    return d->fileDialogs->getFileNameOrDirForQml(type, saveDir);
}

QString CKVMainWindow::getExportSliceFileName(int format)
{
    return d->fileDialogs->getExportSliceFileName(format);
}

QString CKVMainWindow::getFileSizeText(quint64 bytes)
{
    return CFileDialogController::getFileSizeText(bytes);
}
