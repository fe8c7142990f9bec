// Results of the online image service.

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowAIHost.h"

#include "util/KVLog.h"

#include <QJsonObject>

namespace {

// Result addresses may carry access tokens, so only type, code and the local
// file go into the log.
void logUnapplied(const char *what, int nType, int nCode, const QString &file = QString())
{
    QString line = QLatin1String(what) + QStringLiteral(": type=") + QString::number(nType)
        + QStringLiteral(",code=") + QString::number(nCode);
    if (!file.isEmpty())
        line += QStringLiteral(",file=") + file;
    writeLog(line + QStringLiteral(" not applied: no online image request is open"));
}

} // namespace

// The window has no online image tools that send requests yet, so a result
// belongs to no waiting object: it is recorded, never applied or reported done.
void CKVMainWindow::onImageProcessResult(int nType, int nCode, const QString &strFilePath, const QString &)
{
    logUnapplied("onImageProcessResult", nType, nCode, strFilePath);
}

void CKVMainWindow::onImageUserProcessResult(int nType, int nCode, const QJsonObject &result)
{
    if (!CKVMainWindowAIHost::takeMattingResult(nType, nCode, result))
        logUnapplied("onImageUserProcessResult", nType, nCode);
}
