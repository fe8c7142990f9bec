#include "media/KVSoundController.h"

CKVSoundController::CKVSoundController(QObject *parent)
    : QObject(parent)
{
}

void CKVSoundController::objectSettingChanged(const QString &, const QString &)
{
}
