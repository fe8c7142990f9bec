// The PDF, EPS and RAW open options. Their readers come with the file
// formats: until then each answers that such files cannot be opened yet and
// opens nothing.

#include "mainwindow/KVMainWindowPrivate.h"

#include "util/KVLog.h"

#include <QFileInfo>

bool CKVMainWindow::doOpenPdfFileOption(const QString &filePath, bool)
{
    showFormatNotAvailable(QFileInfo(filePath).suffix().toUpper(), filePath);
    return false;
}

bool CKVMainWindow::doOpenRawImageOption(const QString &filePath)
{
    showFormatNotAvailable(QStringLiteral("RAW"), filePath);
    return false;
}

bool CKVMainWindow::openEpsOptions(const QString &path, bool)
{
    d->documents.epsFilePath = path;
    writeLog(QStringLiteral("epsFilePath:") + path);
    showFormatNotAvailable(QStringLiteral("EPS"), path);
    d->documents.loadReady = true;
    return false;
}

bool CKVMainWindow::confirmOpenEps(const QString &, const QString &, const QString &, int, int)
{
    showFormatNotAvailable(QStringLiteral("EPS"), d->documents.epsFilePath);
    return false;
}

QString CKVMainWindow::getEpsSize(int)
{
    // No EPS reader yet: no bounding box is known.
    return QString();
}

bool CKVMainWindow::loadPdfPages(const QString &path, bool, const QString &)
{
    d->documents.pdfLoadSucceeded = false;
    writeLog(QStringLiteral("PDF pages of ") + path + QStringLiteral(": PDF pages cannot be opened yet"));
    return false;
}

bool CKVMainWindow::isPdfLoadSucceeded() const
{
    return d->documents.pdfLoadSucceeded;
}
