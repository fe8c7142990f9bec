// Creators of the kinds the framework makes itself.

#include "GroupObject.h"
#include "framework/KVRootObject.h"

CKVRootObject *createObject_EffectLayer(int reserved, int kind, bool isNew)
{
    // There is no effect layer kind yet (neither the object nor its rendering);
    // answering null keeps callers on their failure road.
    return nullptr;
}

CKVRootObject *createObject_group(int reserved, int kind, bool isNew)
{
    return new CGroupObject(kind, isNew);
}
