#include "vpfront/KVAnimatedController.h"

#include "util/KVLog.h"

CKVAnimatedController::CKVAnimatedController(QObject *parent)
    : QObject(parent)
{
}

void CKVAnimatedController::objectSettingChanged(const QString &, const QString &)
{
}

void CKVAnimatedController::loadPortraitList()
{
    writeLog(QStringLiteral("loadPortraitList: the costume editor is not available yet"));
}
