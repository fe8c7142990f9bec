#include "media/KVSoundMaterial.h"

CKVSoundMaterial::CKVSoundMaterial(QObject *parent)
    : QObject(parent)
{
}
