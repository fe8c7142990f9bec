#pragma once

// Entry points of the object library, called by the program's object factory.
// Each answers a new object that the caller owns (Release), or null while the
// kind is not built; the framework then keeps a stored record of that kind as a
// placeholder. `reserved` is 0.

#include "kvobjects/KvObjectsGlobal.h"

class CKVRootObject;
class IKvPage;
class QDataStream;

// Pictures and text.
KVOBJECTS_EXPORT CKVRootObject *createObject_image(int reserved, int kind, bool isNew, IKvPage *page);
KVOBJECTS_EXPORT CKVRootObject *createObject_text(int reserved, int kind, bool isNew);
KVOBJECTS_EXPORT CKVRootObject *createObject_arttext(int reserved, int kind, bool isNew);

// Strokes and lines drawn by a creation drag.
KVOBJECTS_EXPORT CKVRootObject *createObject_smartpen(int reserved, int kind, bool isNew);
// Freehand scribble (1020), base scribble (1030) and scribble stamp (1031).
KVOBJECTS_EXPORT CKVRootObject *createObject_scribble(int reserved, int kind, bool isNew);
KVOBJECTS_EXPORT CKVRootObject *createObject_basescribble(int reserved, int kind, bool isNew);
KVOBJECTS_EXPORT CKVRootObject *createObject_scribblestamp(int reserved, int kind, bool isNew);
KVOBJECTS_EXPORT CKVRootObject *createObject_line(int reserved, int kind, bool isNew);
KVOBJECTS_EXPORT CKVRootObject *createObject_simpleline(int reserved, int kind, bool isNew);
KVOBJECTS_EXPORT CKVRootObject *createObject_arrowline(int reserved, int kind, bool isNew);
KVOBJECTS_EXPORT CKVRootObject *createObject_freepaint(int reserved, int kind, bool isNew);
KVOBJECTS_EXPORT CKVRootObject *createObject_math(int reserved, int kind, bool isNew);

// SVG objects (type 11500; the pen path and the shape are its subtypes 13001, 13002).
KVOBJECTS_EXPORT CKVRootObject *createObject_kvsvgobj(int reserved, int kind, bool isNew);
KVOBJECTS_EXPORT CKVRootObject *createObject_bezierpen(int reserved, int kind, bool isNew);
// shapeType 0-16.
KVOBJECTS_EXPORT CKVRootObject *createObject_shape(int reserved, int kind, int shapeType, bool isNew);

// Program displays and media.
KVOBJECTS_EXPORT CKVRootObject *createObject_animatedImage(int reserved, int kind, bool isNew);
// kind 0 say, 1 think.
KVOBJECTS_EXPORT CKVRootObject *createObject_vptalkthinkchart(int reserved, int kind, bool isNew);
KVOBJECTS_EXPORT CKVRootObject *createObject_vplist(int reserved, int kind, bool isNew);
KVOBJECTS_EXPORT CKVRootObject *createObject_vpparameter(int reserved, int kind, bool isNew);
KVOBJECTS_EXPORT CKVRootObject *createObject_vptimer(int reserved, int kind, bool isNew);
KVOBJECTS_EXPORT CKVRootObject *createObject_soundObject(int reserved, int kind, bool isNew);
KVOBJECTS_EXPORT CKVRootObject *createObject_videoObject(int reserved, int kind, bool isNew);

// Teaching objects.
KVOBJECTS_EXPORT CKVRootObject *createObject_mathTool(int reserved, int kind, bool isNew);
KVOBJECTS_EXPORT CKVRootObject *createObject_mathFunction(int reserved, int kind, bool isNew);
KVOBJECTS_EXPORT CKVRootObject *createObject_fire(int reserved, int kind, bool isNew);
KVOBJECTS_EXPORT CKVRootObject *createObject_candle(int reserved, int kind, bool isNew);
KVOBJECTS_EXPORT CKVRootObject *createObject_chemicalFormula(int reserved, int kind, bool isNew);
KVOBJECTS_EXPORT CKVRootObject *createObject_chemical(int reserved, int kind, bool isNew);

// Per-kind defaults the factory hands on (IFramework::setDefaultSpecialProperty):
// the stream holds the one value of property `id`; it is kept for the objects
// made afterwards (KvObjectRegistry::defaultProperty). The math entry serves the
// vector shape 10310 and the pen path 13001 alike and keeps them under 10310.
KVOBJECTS_EXPORT bool line_SetDefaultSpecialProperty(int id, QDataStream &stream);
KVOBJECTS_EXPORT bool simpleline_SetDefaultSpecialProperty(int id, QDataStream &stream);
KVOBJECTS_EXPORT bool freepaint_SetDefaultSpecialProperty(int id, QDataStream &stream);
KVOBJECTS_EXPORT bool chemical_SetDefaultSpecialProperty(int id, QDataStream &stream);
KVOBJECTS_EXPORT bool math_SetDefaultSpecialProperty(int id, QDataStream &stream);
