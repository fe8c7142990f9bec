// The entry points of the object library: each asks the registry for its
// kind, so a kind that is not built answers null.

#include "kvobjects/KvObjectRegistry.h"
#include "kvobjects/kvobjects.h"

#include "framework/ObjectTypes.h"

#include <QDataStream>
#include <QIODevice>

namespace {

// Fills in only the kind and the new flag; the page and shape type keep the defaults of
// KvObjectRequest. Entry points that need one of those build the request themselves.
CKVRootObject *make(int entryType, int kind, bool isNew)
{
    KvObjectRequest request;
    request.kind = kind;
    request.isNew = isNew;
    return KvObjectRegistry::create(entryType, request);
}

// A default value is one property's stream form; anything longer is no default.
constexpr qint64 kMaxDefaultBytes = 1 << 20;

// Stores what is left in the stream, from its current position on, as raw bytes under the object
// type and property id. The bytes are not decoded here, so true means that a value was stored, not
// that it fits the property.
bool keepDefault(int type, int id, QDataStream &stream)
{
    QIODevice *device = stream.device();
    // The size is checked before readAll, so an oversized stream is turned down without being
    // loaded into memory. The limit is 1048576 bytes, and exactly that many are still accepted.
    if (!device || device->bytesAvailable() > kMaxDefaultBytes)
        return false;
    const QByteArray value = device->readAll();
    // Empty input is refused rather than stored, so a default set earlier stays in force.
    if (value.isEmpty())
        return false;
    KvObjectRegistry::setDefaultProperty(type, id, value);
    return true;
}

} // namespace

// --- pictures and text ---------------------------------------------------------------

CKVRootObject *createObject_image(int, int kind, bool isNew, IKvPage *page)
{
    KvObjectRequest request;
    request.kind = kind;
    request.isNew = isNew;
    request.page = page;
    return KvObjectRegistry::create(OT_IMAGE, request);
}

// The first argument has no name and is ignored, here and in the other entry points. The object
// type is fixed by the function called, so passing a different type number changes nothing.
CKVRootObject *createObject_text(int, int kind, bool isNew)
{
    return make(OT_TEXT, kind, isNew);
}

CKVRootObject *createObject_arttext(int, int kind, bool isNew)
{
    return make(OT_ART_TEXT, kind, isNew);
}

// --- strokes and lines ---------------------------------------------------------------

CKVRootObject *createObject_smartpen(int, int kind, bool isNew)
{
    return make(OT_SMART_PEN, kind, isNew);
}

CKVRootObject *createObject_scribble(int, int kind, bool isNew)
{
    return make(OT_SCRIBBLE, kind, isNew);
}

// The kind becomes the subtype of the base scribble: 103 gives a stamp trail, and a negative kind
// leaves the object at its own default of 108.
CKVRootObject *createObject_basescribble(int, int kind, bool isNew)
{
    return make(OT_BASE_SCRIBBLE, kind, isNew);
}

// This asks for a type of its own and not for a base scribble with subtype 103, so the two stamp
// objects are created through separate registrations.
CKVRootObject *createObject_scribblestamp(int, int kind, bool isNew)
{
    return make(OT_STAMP_SCRIBBLE, kind, isNew);
}

CKVRootObject *createObject_line(int, int kind, bool isNew)
{
    return make(OT_LINE, kind, isNew);
}

CKVRootObject *createObject_simpleline(int, int kind, bool isNew)
{
    return make(OT_SIMPLE_LINE, kind, isNew);
}

CKVRootObject *createObject_arrowline(int, int kind, bool isNew)
{
    return make(OT_ARROW_LINE, kind, isNew);
}

CKVRootObject *createObject_freepaint(int, int kind, bool isNew)
{
    return make(OT_FREE_PAINT, kind, isNew);
}

CKVRootObject *createObject_math(int, int kind, bool isNew)
{
    return make(OT_MATH, kind, isNew);
}

// --- SVG objects -------------------------------------------------------------------

CKVRootObject *createObject_kvsvgobj(int, int kind, bool isNew)
{
    return make(OT_SVG, kind, isNew);
}

CKVRootObject *createObject_bezierpen(int, int kind, bool isNew)
{
    return make(OT_BEZIER_PEN, kind, isNew);
}

// The only entry point with a shape type. It travels in the request next to the kind, so the
// registered creation function can read both.
CKVRootObject *createObject_shape(int, int kind, int shapeType, bool isNew)
{
    KvObjectRequest request;
    request.kind = kind;
    request.isNew = isNew;
    request.shapeType = shapeType;
    return KvObjectRegistry::create(OT_SVG_SHAPE, request);
}

// --- program displays and media ---------------------------------------------------------

CKVRootObject *createObject_animatedImage(int, int kind, bool isNew)
{
    return make(OT_ANIMATED_IMAGE, kind, isNew);
}

// The function name and the type differ here: the registry is asked for OT_BUBBLE, so that is the
// registration to look for.
CKVRootObject *createObject_vptalkthinkchart(int, int kind, bool isNew)
{
    return make(OT_BUBBLE, kind, isNew);
}

CKVRootObject *createObject_vplist(int, int kind, bool isNew)
{
    return make(OT_VP_LIST, kind, isNew);
}

// Here too the names differ: the object is registered as OT_VP_VARIABLE.
CKVRootObject *createObject_vpparameter(int, int kind, bool isNew)
{
    return make(OT_VP_VARIABLE, kind, isNew);
}

CKVRootObject *createObject_vptimer(int, int kind, bool isNew)
{
    return make(OT_VP_TIMER, kind, isNew);
}

CKVRootObject *createObject_soundObject(int, int kind, bool isNew)
{
    return make(OT_SOUND, kind, isNew);
}

CKVRootObject *createObject_videoObject(int, int kind, bool isNew)
{
    return make(OT_VIDEO, kind, isNew);
}

// --- teaching objects --------------------------------------------------------------------

CKVRootObject *createObject_mathTool(int, int kind, bool isNew)
{
    return make(OT_MATH_TOOL, kind, isNew);
}

CKVRootObject *createObject_mathFunction(int, int kind, bool isNew)
{
    return make(OT_MATH_FUNCTION, kind, isNew);
}

CKVRootObject *createObject_fire(int, int kind, bool isNew)
{
    return make(OT_FIRE, kind, isNew);
}

CKVRootObject *createObject_candle(int, int kind, bool isNew)
{
    return make(OT_CANDLE, kind, isNew);
}

CKVRootObject *createObject_chemicalFormula(int, int kind, bool isNew)
{
    return make(OT_CHEMICAL_FORMULA, kind, isNew);
}

CKVRootObject *createObject_chemical(int, int kind, bool isNew)
{
    return make(OT_CHEMICAL, kind, isNew);
}

// --- per-kind defaults ----------------------------------------------------------------------

bool line_SetDefaultSpecialProperty(int id, QDataStream &stream)
{
    // The type is part of the key, so the same property id can hold one default for lines and
    // another for simple lines.
    return keepDefault(OT_LINE, id, stream);
}

bool simpleline_SetDefaultSpecialProperty(int id, QDataStream &stream)
{
    return keepDefault(OT_SIMPLE_LINE, id, stream);
}

bool freepaint_SetDefaultSpecialProperty(int id, QDataStream &stream)
{
    return keepDefault(OT_FREE_PAINT, id, stream);
}

bool chemical_SetDefaultSpecialProperty(int id, QDataStream &stream)
{
    return keepDefault(OT_CHEMICAL, id, stream);
}

// As with the other default setters, the stream's device is read to its end, so a caller that
// wants to use the same bytes again has to rewind it. A stream without a device gives false.
bool math_SetDefaultSpecialProperty(int id, QDataStream &stream)
{
    return keepDefault(OT_MATH, id, stream);
}
