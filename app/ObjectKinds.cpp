/*
 * Maps an object type to the function that makes it, through one constant table. Callers look up a
 * creator with find() and call it themselves, or list the table with types(). Library entries
 * differ in their parameters, so each row wraps its entry in a function of the one Creator form.
 */
#include "app/ObjectKinds.h"

#include "plugins/eqscribe/EqscribeExport.h"
#include "plugins/glossbox/GlossboxExport.h"
#include "plugins/labrig/LabrigExport.h"

#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <kvobjects/kvobjects.h>

namespace {

struct KindRow
{
    // The type only selects the row. The creator gets its own kind argument from the caller, and
    // the two need not be equal.
    int type;
    ObjectKinds::Creator create;
};

// The common form of a library's entry: (reserved 0, kind, isNew).
using LibraryEntry = CKVRootObject *(*)(int reserved, int kind, bool isNew);

// The entry is a template argument, not a captured value, so each use yields a plain function that
// fits a Creator pointer. The page and the shape setting are dropped, as these entries take
// neither.
template <LibraryEntry entry>
CKVRootObject *fromLibrary(int kind, bool isNew, IKvPage *, int)
{
    return entry(0, kind, isNew);
}

// An entry with other parameters needs a lambda of its own, without captures, or it no longer
// converts to Creator. The image row passes the page on and the vector shape row passes shapeType.
const KindRow kKindRows[] = {
    {OT_IMAGE, [](int kind, bool isNew, IKvPage *page, int) { return createObject_image(0, kind, isNew, page); }},
    {OT_TEXT, &fromLibrary<createObject_text>},
    {OT_EFFECTLAYER, &fromLibrary<createObject_EffectLayer>},
    {OT_GROUP, &fromLibrary<createObject_group>},
    {OT_SCRIBBLE, &fromLibrary<createObject_scribble>},
    {OT_BASE_SCRIBBLE, &fromLibrary<createObject_basescribble>},
    {OT_STAMP_SCRIBBLE, &fromLibrary<createObject_scribblestamp>},
    {OT_SMART_PEN, &fromLibrary<createObject_smartpen>},
    {OT_LINE, &fromLibrary<createObject_line>},
    {OT_SIMPLE_LINE, &fromLibrary<createObject_simpleline>},
    {OT_ARROW_LINE, &fromLibrary<createObject_arrowline>},
    {OT_MATH_TOOL, &fromLibrary<createObject_mathTool>},
    {OT_MATH_FUNCTION, &fromLibrary<createObject_mathFunction>},
    // A fire always starts as the default kind, whatever the caller asked.
    {OT_FIRE, [](int, bool, IKvPage *, int) { return createObject_fire(0, -1, false); }},
    {OT_CANDLE, &fromLibrary<createObject_candle>},
    {OT_FREE_PAINT, &fromLibrary<createObject_freepaint>},
    {OT_CHEMICAL_FORMULA, &fromLibrary<createObject_chemicalFormula>},
    {OT_CHEMICAL, &fromLibrary<createObject_chemical>},
    {OT_ART_TEXT, &fromLibrary<createObject_arttext>},
    {OT_PHYSICAL, &fromLibrary<createObject_physical>},
    {OT_MATH_FORMULA, &fromLibrary<createObject_eqscribe>},
    {OT_MATH, &fromLibrary<createObject_math>},
    {OT_WORD_CARD, &fromLibrary<createObject_glossbox>},
    {OT_ANIMATED_IMAGE, &fromLibrary<createObject_animatedImage>},
    {OT_BUBBLE, &fromLibrary<createObject_vptalkthinkchart>},
    {OT_VP_LIST, &fromLibrary<createObject_vplist>},
    {OT_VP_VARIABLE, &fromLibrary<createObject_vpparameter>},
    {OT_VP_TIMER, &fromLibrary<createObject_vptimer>},
    {OT_SOUND, &fromLibrary<createObject_soundObject>},
    {OT_VIDEO, &fromLibrary<createObject_videoObject>},
    {OT_SVG, &fromLibrary<createObject_kvsvgobj>},
    {OT_BEZIER_PEN, &fromLibrary<createObject_bezierpen>},
    {OT_SVG_SHAPE,
     [](int kind, bool isNew, IKvPage *, int shapeType) { return createObject_shape(0, kind, shapeType, isNew); }},
};

} // namespace

namespace ObjectKinds {

Creator find(int type)
{
    // The first match wins, so a second row for the same type would not be reached, though types()
    // would list it twice.
    for (const KindRow &row : kKindRows) {
        if (row.type == type)
            return row.create;
    }
    return nullptr;
}

QVector<int> types()
{
    QVector<int> all;
    for (const KindRow &row : kKindRows)
        all.append(row.type);
    return all;
}

} // namespace ObjectKinds
