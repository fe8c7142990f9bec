#pragma once

#include <QtGlobal>

class CKVRootObject;

#if defined(EQSCRIBE_LIBRARY)
#define EQSCRIBE_EXPORT Q_DECL_EXPORT
#else
#define EQSCRIBE_EXPORT Q_DECL_IMPORT
#endif

// The plug-in's one factory function, bound by the program's object factory.
// Answers a new math formula (CEqscribes) of the given subtype, owned by the
// caller, who frees it through Release.
EQSCRIBE_EXPORT CKVRootObject *createObject_eqscribe(int reserved, int kind, bool isNew);
