#pragma once

#include "kvobjects/KvObjectsGlobal.h"

#include <QByteArray>

class CKVRootObject;
class IKvPage;

// What an entry point was asked for.
struct KvObjectRequest
{
    int kind = -1;
    bool isNew = true;
    IKvPage *page = nullptr;   // createObject_image only
    int shapeType = 0;         // createObject_shape only
};

using KvObjectCreator = CKVRootObject *(*)(const KvObjectRequest &request);

// The creators of the built kinds, keyed by the type number of their entry
// point (13001 and 13002 for the SVG pen path and shape), and the per-kind
// defaults the factory handed on. Kinds register while the library loads;
// lookups run on the GUI thread.
namespace KvObjectRegistry {

// false when the type already has a creator (the first one stays) or `creator` is null.
KVOBJECTS_EXPORT bool registerCreator(int entryType, KvObjectCreator creator);
KVOBJECTS_EXPORT bool hasCreator(int entryType);
// Null when the kind is not built.
KVOBJECTS_EXPORT CKVRootObject *create(int entryType, const KvObjectRequest &request);

// The stored bytes of a default property (empty when none was handed on).
KVOBJECTS_EXPORT QByteArray defaultProperty(int type, int id);
KVOBJECTS_EXPORT void setDefaultProperty(int type, int id, const QByteArray &value);

} // namespace KvObjectRegistry

// Registers a kind from its own source file:
//     static const KvObjectRegistration registration(OT_TEXT, &createText);
struct KvObjectRegistration
{
    KvObjectRegistration(int entryType, KvObjectCreator creator)
    {
        KvObjectRegistry::registerCreator(entryType, creator);
    }
};
