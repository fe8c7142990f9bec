#pragma once

#include <QtGlobal>

class CKVRootObject;

#if defined(LABRIG_LIBRARY)
#define LABRIG_EXPORT Q_DECL_EXPORT
#else
#define LABRIG_EXPORT Q_DECL_IMPORT
#endif

// The plug-in's one factory function, bound by the program's object factory.
// Answers a new page object of the given kind, owned by the caller.
LABRIG_EXPORT CKVRootObject *createObject_physical(int reserved, int kind, bool isNew);
