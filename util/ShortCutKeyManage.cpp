#include "util/ShortCutKeyManage.h"

#include "util/KVLog.h"

bool CShortCutKeyManage::loadShortCutKeys(QAbstractItemModel *)
{
    writeLog(QStringLiteral("loadShortCutKeys: the shortcut table is not available yet"));
    return false;
}

QString CShortCutKeyManage::getFunctionByKey(const QString &) const
{
    return QString();
}
