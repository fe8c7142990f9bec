#include "media/KVSoundController.h"

#include "util/KVLog.h"

#include <framework/KVRootObject.h>

CKVSoundController::CKVSoundController(QObject *parent)
    : QObject(parent)
{
}

void CKVSoundController::objectSettingChanged(const QString &, const QString &)
{
}

void CKVSoundController::setRootObject(CKVRootObject *obj)
{
    m_rootKey = obj ? obj->getObjectKey() : QString();
}

void CKVSoundController::loadObjectSettings(const QString &json)
{
    writeLog(QStringLiteral("loadObjectSettings: the sound panel is not available yet (%1 characters)").arg(json.size()));
}
