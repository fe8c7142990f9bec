#pragma once

#include <QtGlobal>

class CKVRootObject;

#if defined(GLOSSBOX_LIBRARY)
#define GLOSSBOX_EXPORT Q_DECL_EXPORT
#else
#define GLOSSBOX_EXPORT Q_DECL_IMPORT
#endif

// The plug-in's one factory function, bound by the program's object factory.
// Answers a new page object of the given kind, owned by the caller.
GLOSSBOX_EXPORT CKVRootObject *createObject_glossbox(int reserved, int kind, bool isNew);
