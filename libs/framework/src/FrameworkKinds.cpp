// Creators of the kinds the framework makes itself.

#include "GroupObject.h"
#include "framework/KVRootObject.h"

CKVRootObject *createObject_EffectLayer(int reserved, int kind, bool isNew)
{
    // Stage 1: the effect layer kind does not exist yet (stage 2 adds the object,
    // stage 5 its rendering); answering null keeps callers on their failure road.
    return nullptr;
}

CKVRootObject *createObject_group(int reserved, int kind, bool isNew)
{
    return new CGroupObject(kind, isNew);
}
