#pragma once

#include "plugins/glossbox/GlossboxGlobal.h"

class CKVRootObject;

// The plug-in's one factory function, bound by the program's object factory.
// Answers a new word card (CWBEngTranslateEx) of the given kind, owned by the
// caller, who frees it through Release().
GLOSSBOX_EXPORT CKVRootObject *createObject_glossbox(int reserved, int kind, bool isNew);
