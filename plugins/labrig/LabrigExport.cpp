#include "plugins/labrig/LabrigExport.h"

// CWBLabrig objects arrive with this plug-in's own work. Until then the factory
// answers no object, and the framework keeps any stored record of this kind
// as a placeholder, so documents lose nothing.
//
// Seam `createObject_physical`, for Physics apparatus I: answers no object; stored apparatus
// records stay placeholders.
CKVRootObject *createObject_physical(int reserved, int kind, bool isNew)
{
    Q_UNUSED(reserved)
    Q_UNUSED(kind)
    Q_UNUSED(isNew)
    return nullptr;
}
