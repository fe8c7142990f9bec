#include "media/KVVideoController.h"

#include "util/KVLog.h"

CKVVideoController::CKVVideoController(QObject *parent)
    : QObject(parent)
{
}

void CKVVideoController::objectSettingChanged(const QString &, const QString &)
{
}

void CKVVideoController::loadObjectSettings(const QString &json)
{
    writeLog(QStringLiteral("loadObjectSettings: the video panel is not available yet (%1 characters)").arg(json.size()));
}
