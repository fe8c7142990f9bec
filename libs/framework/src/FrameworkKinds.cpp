// Creators of the kinds the framework makes itself.

#include "EffectLayerObject.h"
#include "GroupObject.h"
#include "framework/KVRootObject.h"

CKVRootObject *createObject_EffectLayer(int reserved, int kind, bool isNew)
{
    Q_UNUSED(reserved)
    return new CEffectLayerObject(kind, isNew);
}

CKVRootObject *createObject_group(int reserved, int kind, bool isNew)
{
    return new CGroupObject(kind, isNew);
}
