/*
 * Keeps one process-wide table of object creators by entry type and another of default property
 * bytes by type and property id. create() looks up the creator and hands it the request, so a kind
 * must be registered before it can be made.
 */
#include "kvobjects/KvObjectRegistry.h"

#include <QHash>
#include <QPair>

namespace {

struct Registry
{
    QHash<int, KvObjectCreator> creators;
    QHash<QPair<int, int>, QByteArray> defaults;   // (type, property id)
};

// Built on first use: kinds register from static initialisers of other files.
Registry &registry()
{
    static Registry instance;
    return instance;
}

} // namespace

bool KvObjectRegistry::registerCreator(int entryType, KvObjectCreator creator)
{
    // The first creator of a type stays; a null or second one is refused.
    if (!creator || registry().creators.contains(entryType))
        return false;
    registry().creators.insert(entryType, creator);
    return true;
}

bool KvObjectRegistry::hasCreator(int entryType)
{
    return registry().creators.contains(entryType);
}

CKVRootObject *KvObjectRegistry::create(int entryType, const KvObjectRequest &request)
{
    // An unregistered type gives a null creator, and so no object.
    const KvObjectCreator creator = registry().creators.value(entryType);
    return creator ? creator(request) : nullptr;
}

QByteArray KvObjectRegistry::defaultProperty(int type, int id)
{
    // Empty when no default was set.
    return registry().defaults.value(qMakePair(type, id));
}

void KvObjectRegistry::setDefaultProperty(int type, int id, const QByteArray &value)
{
    registry().defaults.insert(qMakePair(type, id), value);
}
