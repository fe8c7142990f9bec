// A window operation that framework notices reach whose feature is not built
// yet: it logs what it leaves undone, so that no notice claims work nobody did.

#include "mainwindow/KVMainWindowPrivate.h"

#include "util/KVLog.h"

namespace {

void logUnavailable(const char *operation, const QString &what)
{
    writeLog(QStringLiteral("%1: %2 is not available yet").arg(QLatin1String(operation), what));
}

} // namespace

// Seam `CKVMainWindow::refreshSoundUndoRedoStatus`, for Media I: logs "not available yet".
void CKVMainWindow::refreshSoundUndoRedoStatus()
{
    logUnavailable("refreshSoundUndoRedoStatus", QStringLiteral("sound editing"));
}

