#include "formats/PsdSaveHelper.h"

#include "util/KVLog.h"

bool CPsdSaveHelper::savePsd(const QString &path)
{
    writeLog(QStringLiteral("PSD writer is not available yet; nothing written to ") + path);
    return false;
}
