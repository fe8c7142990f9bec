/*
 * Builds one CEqscribes on the heap, without a parent graphics item.
 */
#include "plugins/eqscribe/EqscribeExport.h"

#include "plugins/eqscribe/Eqscribes.h"

CKVRootObject *createObject_eqscribe(int reserved, int kind, bool isNew)
{
    Q_UNUSED(reserved)
    return new CEqscribes(kind, isNew, nullptr);
}
