#include "plugins/glossbox/GlossboxExport.h"

// CWBEngTranslateEx objects arrive with this plug-in's own work. Until then the factory
// answers no object, and the framework keeps any stored record of this kind
// as a placeholder, so documents lose nothing.
//
// Seam `createObject_glossbox`, for Word-card plug-in: answers no object; stored
// records stay placeholders.
CKVRootObject *createObject_glossbox(int reserved, int kind, bool isNew)
{
    Q_UNUSED(reserved)
    Q_UNUSED(kind)
    Q_UNUSED(isNew)
    return nullptr;
}
