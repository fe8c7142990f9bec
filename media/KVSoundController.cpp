#include "media/KVSoundController.h"

CKVSoundController::CKVSoundController(QObject *parent)
    : QObject(parent)
{
}
