#include "plugins/labrig/LabrigExport.h"

#include "plugins/labrig/base/ApparatusRegistry.h"
#include "plugins/labrig/base/WBLabrig.h"

CKVRootObject *createObject_physical(int reserved, int kind, bool isNew)
{
    Q_UNUSED(reserved)
    // Kinds of the table that have no apparatus yet make no object, so their
    // tiles say so and their stored records stay placeholders.
    if (CApparatusRegistry::inTable(kind) && !CApparatusRegistry::isBuilt(kind))
        return nullptr;
    return new CWBLabrig(kind, isNew, nullptr);
}

bool physical_SetDefaultSpecialProperty(int id, QDataStream &stream)
{
    return CWBLabrig::SetDefaultSpecialProperty(id, stream);
}
