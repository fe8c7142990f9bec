/*
 * Creates the plug-in's word card for the caller, ignoring the reserved argument.
 */
#include "plugins/glossbox/GlossboxExport.h"

#include "plugins/glossbox/WBEngTranslateEx.h"

CKVRootObject *createObject_glossbox(int reserved, int kind, bool isNew)
{
    Q_UNUSED(reserved)
    return new CWBEngTranslateEx(kind, isNew, nullptr);
}
