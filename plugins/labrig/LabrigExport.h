#pragma once

#include <QtGlobal>

class CKVRootObject;
class QDataStream;

#if defined(LABRIG_LIBRARY)
#define LABRIG_EXPORT Q_DECL_EXPORT
#else
#define LABRIG_EXPORT Q_DECL_IMPORT
#endif

// The plug-in's factory function, bound by the program's object factory.
// Answers a new physics apparatus object of the given apparatus type, owned by
// the caller; null for a type of the table whose apparatus is not built yet.
LABRIG_EXPORT CKVRootObject *createObject_physical(int reserved, int kind, bool isNew);
// The process-wide default apparatus type (id 5001, one qint32).
LABRIG_EXPORT bool physical_SetDefaultSpecialProperty(int id, QDataStream &stream);
