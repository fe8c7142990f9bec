/*
 * Turns the layer effect structs into nested QVariantMaps in the shape DescriptorWriter
 * serialises, and wraps the result as block bytes. singleBlock and multiBlock decide whether there
 * is something to write, then call descriptor, which passes each effect list through kind. There
 * the element type selects a write overload, which starts from base or shadowBase and adds,
 * replaces or removes entries by key. No state is kept between calls: the maps are built by value
 * and returned, except that gradientFillOf and kind add to a map the caller owns. The last methods
 * expose the same small builders to other writers.
 */
#include "EffectsWriter.h"

#include "write/DescriptorWriter.h"

namespace zopsd {

namespace {

// The class id travels as an ordinary entry, "_classID", beside the items. It is inserted last, so
// it replaces an entry of that key already in items.
QVariantMap object(const char *classId, const QVariantMap &items)
{
    QVariantMap m = items;
    m.insert(QStringLiteral("_classID"), QLatin1String(classId));
    return m;
}

QVariantMap enumOf(const char *type, const QString &value)
{
    return {{QStringLiteral("type"), QLatin1String(type)}, {QStringLiteral("value"), value}};
}

// The unit is only a label: nothing is converted, so the caller must pass the value already on
// that unit's scale. unitOf("#Prc", 75) means 75 percent, not 0.75.
QVariantMap unitOf(const char *u, double value)
{
    return {{QStringLiteral("unit"), QLatin1String(u)}, {QStringLiteral("value"), value}};
}

// Components are QColor's 0 to 255 integers, stored as doubles. The alpha of the colour is
// dropped; effects carry their opacity in entries of their own.
QVariantMap colourOf(const QColor &c)
{
    return object("RGBC", {{QStringLiteral("Rd"), double(c.red())},
                           {QStringLiteral("Grn"), double(c.green())},
                           {QStringLiteral("Bl"), double(c.blue())}});
}

// Maps an enum index to its key by position, so the order of names at each call is part of the
// format. A negative or too large index falls back to the first name: index 7 among three names
// gives names[0]. The list must not be empty, because that fallback dereferences its beginning.
QString nameAt(std::initializer_list<const char *> names, int index)
{
    int i = 0;
    for (const char *n : names)
        if (i++ == index)
            return QLatin1String(n);
    return QLatin1String(*names.begin());
}

QVariantMap gradient(const ZO_Gradient &g)
{
    QVariantList colours;
    // Locations are fractions scaled to 4096 and rounded, so 0.5 is stored as 2048. Midpoints are
    // only rounded, not scaled: 50 stays 50. The int type matters, since the value's type tells
    // the descriptor writer how to store it.
    for (const ZO_ColorStop &s : g.colorStops)
        colours.append(object("Clrt", {{QStringLiteral("Clr"), colourOf(s.color)},
                                       {QStringLiteral("Type"), enumOf("Clry", QStringLiteral("UsrS"))},
                                       {QStringLiteral("Lctn"), int(qRound(s.location * 4096))},
                                       {QStringLiteral("Mdpn"), int(qRound(s.midpoint))}}));
    QVariantList opacities;
    // Opacity stops use the same 4096 scale for their location as colour stops, so the two lists
    // can be compared position by position although they are stored apart.
    for (const ZO_OpacityStop &s : g.opacityStops)
        opacities.append(object("TrnS", {{QStringLiteral("Opct"), unitOf("#Prc", s.opacity)},
                                         {QStringLiteral("Lctn"), int(qRound(s.location * 4096))},
                                         {QStringLiteral("Mdpn"), int(qRound(s.midpoint))}}));
    // Smoothness is a percentage brought to the 4096 scale: 100 gives 4096 and 50 gives 2048.
    // Unlike the stop locations it stays a double.
    return object("Grdn", {{QStringLiteral("Nm"), g.name},
                           {QStringLiteral("GrdF"), enumOf("GrdF", QStringLiteral("CstS"))},
                           {QStringLiteral("Intr"), g.smoothness * 4096.0 / 100.0},
                           {QStringLiteral("Clrs"), colours},
                           {QStringLiteral("Trns"), opacities}});
}

// Builds a curve from points on a 0 to 255 grid, in the order given.
QVariantMap contour(const QList<psd_curve_point> &points)
{
    QVariantList curve;
    // No points means the identity curve, so a straight line from (0, 0) to (255, 255) is written
    // instead of an empty list.
    const QList<psd_curve_point> list =
        points.isEmpty() ? QList<psd_curve_point>{{0, 0, false}, {255, 255, false}} : points;
    for (const psd_curve_point &p : list) {
        QVariantMap point{{QStringLiteral("Hrzn"), double(p.x)}, {QStringLiteral("Vrtc"), double(p.y)}};
        // Only corner points get this entry, and its value is false, meaning not continuous. A
        // smooth point is expressed by leaving the entry out.
        if (p.corner)
            point.insert(QStringLiteral("Cnty"), false);
        curve.append(object("CrPt", point));
    }
    return object("ShpC", {{QStringLiteral("Nm"), QStringLiteral("Linear")}, {QStringLiteral("Crv"), curve}});
}

// Entries common to the effects. "present" can be a constant because kind passes on present
// effects only; whether the effect is switched on is carried by "enab" alone.
QVariantMap base(const psd_layer_effects_base &e)
{
    return {{QStringLiteral("enab"), e.enabled},
            {QStringLiteral("present"), true},
            {QStringLiteral("showInDialog"), true},
            {QStringLiteral("Md"), enumOf("BlnM", e.blendModeKey)},
            {QStringLiteral("Opct"), unitOf("#Prc", e.opacity)}};
}

// Widest common set for shadow-like effects. Callers whose effect lacks some of these settings
// remove the keys afterwards, so an entry added here also appears in glows, bevels and satin
// unless they drop it.
QVariantMap shadowBase(const psd_layer_effects_shadow_base &e)
{
    QVariantMap m = base(e);
    m.insert(QStringLiteral("Clr"), colourOf(e.color));
    m.insert(QStringLiteral("uglg"), e.useGlobalLight);
    m.insert(QStringLiteral("lagl"), unitOf("#Ang", e.angle));
    m.insert(QStringLiteral("Dstn"), unitOf("#Pxl", e.distance));
    m.insert(QStringLiteral("blur"), unitOf("#Pxl", e.size));
    m.insert(QStringLiteral("Nose"), unitOf("#Prc", e.noise));
    m.insert(QStringLiteral("AntA"), e.antiAliased);
    // Here "TrnS" is a key holding the contour; in gradient the same four characters are the class
    // id of an opacity stop.
    m.insert(QStringLiteral("TrnS"), contour(e.contour));
    return m;
}

// Adds to the caller's map instead of returning one, so that the entries sit beside those of the
// overlay or stroke. Existing entries with the same keys are overwritten.
void gradientFillOf(QVariantMap &m, const ZO_Gradient &g, int style, double angle, double scale, const QPointF &offset,
                  bool align, bool reverse, bool dither)
{
    m.insert(QStringLiteral("Grad"), gradient(g));
    // Style 0 is "Lnr" and 4 is "Dmnd"; a value outside 0 to 4 is written as "Lnr".
    m.insert(QStringLiteral("Type"), enumOf("GrdT", nameAt({"Lnr", "Rdl", "Angl", "Rflc", "Dmnd"}, style)));
    m.insert(QStringLiteral("Angl"), unitOf("#Ang", angle));
    m.insert(QStringLiteral("Scl"), unitOf("#Prc", scale));
    // Both offset components are labelled as percentages, not pixels.
    m.insert(QStringLiteral("Ofst"), object("Pnt", {{QStringLiteral("Hrzn"), unitOf("#Prc", offset.x())},
                                                    {QStringLiteral("Vrtc"), unitOf("#Prc", offset.y())}}));
    m.insert(QStringLiteral("Algn"), align);
    m.insert(QStringLiteral("Rvrs"), reverse);
    m.insert(QStringLiteral("Dthr"), dither);
}

// Refers to the pattern by name and identifier only. The pixels are not part of the effect;
// PatternWriter writes them together with the same identifier.
QVariantMap patternOf(const ZO_Pattern &p)
{
    return object("Ptrn", {{QStringLiteral("Nm"), p.name}, {QStringLiteral("Idnt"), p.identifier}});
}

QVariantMap write(const psd_layer_effects_drop_shadow &e)
{
    QVariantMap m = shadowBase(e);
    // "Ckmt" holds the spread here and the choke in an inner shadow: one key serves both settings.
    m.insert(QStringLiteral("Ckmt"), unitOf("#Pxl", e.spread));
    m.insert(QStringLiteral("layerConceals"), e.knockOut);
    return m;
}
QVariantMap write(const psd_layer_effects_inner_shadow &e)
{
    QVariantMap m = shadowBase(e);
    m.insert(QStringLiteral("Ckmt"), unitOf("#Pxl", e.choke));
    return m;
}
// Shared by outer and inner glow, whose structs use the same member names apart from spread and
// choke; that one value is therefore passed in separately.
template <typename Glow>
QVariantMap glow(const Glow &e, double chokeOrSpread)
{
    QVariantMap m = shadowBase(e);
    // A glow has no light: neither angle nor distance.
    m.remove(QStringLiteral("uglg"));
    m.remove(QStringLiteral("lagl"));
    m.remove(QStringLiteral("Dstn"));
    m.insert(QStringLiteral("Ckmt"), unitOf("#Pxl", chokeOrSpread));
    // Technique 1 is the precise form "PrBL"; any other value is written as "SfBL".
    m.insert(QStringLiteral("GlwT"), enumOf("BETE", e.technique == 1 ? QStringLiteral("PrBL") : QStringLiteral("SfBL")));
    m.insert(QStringLiteral("Inpr"), unitOf("#Prc", e.range));
    m.insert(QStringLiteral("ShdN"), unitOf("#Prc", e.jitter));
    // Fill type 0 is a plain colour, already present as "Clr" from shadowBase. Any other type adds
    // the gradient, and "Clr" stays in the map beside it.
    if (e.fillType != 0)
        m.insert(QStringLiteral("Grad"), gradient(e.gradient));
    return m;
}
QVariantMap write(const psd_layer_effects_outer_glow &e)
{
    return glow(e, e.spread);
}
QVariantMap write(const psd_layer_effects_inner_glow &e)
{
    QVariantMap m = glow(e, e.choke);
    // Source 0 gives "SrcC"; every other value gives "SrcE".
    m.insert(QStringLiteral("glwS"), enumOf("IGSr", e.source == 0 ? QStringLiteral("SrcC") : QStringLiteral("SrcE")));
    return m;
}
QVariantMap write(const psd_layer_effects_color_overlay &e)
{
    QVariantMap m = base(e);
    m.insert(QStringLiteral("Clr"), colourOf(e.color));
    return m;
}
QVariantMap write(const psd_layer_effects_gradient_overlay &e)
{
    QVariantMap m = base(e);
    gradientFillOf(m, e.gradient, e.style, e.angle, e.scale, e.offset, e.alignWithLayer, e.reverse, e.dither);
    return m;
}
QVariantMap write(const psd_layer_effects_pattern_overlay &e)
{
    QVariantMap m = base(e);
    m.insert(QStringLiteral("Ptrn"), patternOf(e.pattern));
    if (e.angle != 0) // readers take a missing angle as 0
        m.insert(QStringLiteral("Angl"), unitOf("#Ang", e.angle));
    m.insert(QStringLiteral("Scl"), unitOf("#Prc", e.scale));
    m.insert(QStringLiteral("Lnkd"), e.linkWithLayer);
    return m;
}
QVariantMap write(const psd_layer_effects_stroke &e)
{
    QVariantMap m = base(e);
    m.insert(QStringLiteral("Styl"), enumOf("FStl", nameAt({"OutF", "InsF", "CtrF"}, e.position)));
    // An unknown fill type falls back to "SClr". That agrees with the branches below, which then
    // add neither gradient nor pattern and leave the colour as the fill.
    m.insert(QStringLiteral("PntT"), enumOf("FrFl", nameAt({"SClr", "GrFl", "Ptrn"}, e.fillType)));
    m.insert(QStringLiteral("Sz"), unitOf("#Pxl", e.size));
    m.insert(QStringLiteral("Clr"), colourOf(e.color));
    m.insert(QStringLiteral("overprint"), e.overprint != 0);
    // The stroke keeps its gradient style in gradientStyle, since position and fillType are
    // separate indexes of their own.
    if (e.fillType == 1)
        gradientFillOf(m, e.gradient, e.gradientStyle, e.angle, e.scale, e.offset, e.alignWithLayer, e.reverse, e.dither);
    if (e.fillType == 2) {
        m.insert(QStringLiteral("Ptrn"), patternOf(e.pattern));
        m.insert(QStringLiteral("Lnkd"), e.linkWithLayer);
    }
    return m;
}
QVariantMap write(const psd_layer_effects_bevel_emboss &e)
{
    // What remains of the shadow entries after the removals is the state flags, the light ("uglg",
    // "lagl"), the size ("blur"), the anti-aliasing and the contour.
    QVariantMap m = shadowBase(e);
    // A bevel has its own two modes and opacities instead of one.
    m.remove(QStringLiteral("Md"));
    m.remove(QStringLiteral("Opct"));
    m.remove(QStringLiteral("Clr"));
    m.remove(QStringLiteral("Dstn"));
    m.remove(QStringLiteral("Nose"));
    m.insert(QStringLiteral("hglM"), enumOf("BlnM", e.highlightBlendModeKey));
    m.insert(QStringLiteral("hglC"), colourOf(e.highlightColor));
    m.insert(QStringLiteral("hglO"), unitOf("#Prc", e.highlightOpacity));
    m.insert(QStringLiteral("sdwM"), enumOf("BlnM", e.shadowBlendModeKey));
    m.insert(QStringLiteral("sdwC"), colourOf(e.shadowColor));
    m.insert(QStringLiteral("sdwO"), unitOf("#Prc", e.shadowOpacity));
    m.insert(QStringLiteral("bvlT"), enumOf("bvlT", nameAt({"SfBL", "PrBL", "Slmt"}, e.technique)));
    m.insert(QStringLiteral("bvlS"), enumOf("BESl", nameAt({"OtrB", "InrB", "Embs", "PlEb", "strokeEmboss"}, e.style)));
    // Only direction 1 is written as "Out"; anything else becomes "In".
    m.insert(QStringLiteral("bvlD"), enumOf("BESs", e.direction == 1 ? QStringLiteral("Out") : QStringLiteral("In")));
    m.insert(QStringLiteral("srgR"), unitOf("#Prc", e.depth));
    m.insert(QStringLiteral("Lald"), unitOf("#Ang", e.altitude));
    m.insert(QStringLiteral("Sftn"), unitOf("#Pxl", e.soften));
    m.insert(QStringLiteral("useShape"), e.useShape);
    m.insert(QStringLiteral("useTexture"), e.useTexture);
    m.insert(QStringLiteral("antialiasGloss"), e.glossAntiAliased);
    return m;
}
QVariantMap write(const psd_layer_effects_satin &e)
{
    QVariantMap m = shadowBase(e);
    m.insert(QStringLiteral("Invr"), e.invert);
    return m;
}

// Keeps list order and returns pointers into the caller's list, so the result must not outlive
// that list or be used after it changes.
template <typename T>
QList<const T *> presentOf(const QList<T> &list)
{
    QList<const T *> out;
    for (const T &e : list)
        if (e.present)
            out.append(&e);
    return out;
}

// One kind: the first present effect under its own key, or (multi) every
// present one under the list's key where the kind may repeat.
template <typename T>
void kind(QVariantMap &d, const QList<T> &list, const char *single, const char *multiKey, bool multi)
{
    const QList<const T *> present = presentOf(list);
    // Adding nothing for an empty kind matters: singleBlock recognises a descriptor without
    // effects by its number of entries.
    if (present.isEmpty())
        return;
    // A kind without a list key uses its single key even in multi mode. A kind with one writes a
    // list even for a single effect.
    if (multi && multiKey) {
        QVariantList items;
        for (const T *e : present)
            items.append(write(*e));
        d.insert(QLatin1String(multiKey), items);
        return;
    }
    d.insert(QLatin1String(single), write(*present.first()));
}

} // namespace

// Tests the kinds that descriptor gives a list key, so the two must change together. Only present
// effects count: two shadows of which one is not present do not need the multi form.
bool EffectsWriter::needsMulti(const psd_layer_effects &fx)
{
    return presentOf(fx.dropShadows).size() > 1 || presentOf(fx.innerShadows).size() > 1
           || presentOf(fx.colorOverlays).size() > 1 || presentOf(fx.gradientOverlays).size() > 1
           || presentOf(fx.strokes).size() > 1;
}

QVariantMap EffectsWriter::descriptor(const psd_layer_effects &fx, bool multi)
{
    // These three entries are written whatever effects exist, and singleBlock depends on there
    // being exactly three.
    QVariantMap d{{QStringLiteral("_classID"), QStringLiteral("null")},
                  {QStringLiteral("Scl"), unitOf("#Prc", fx.scale)},
                  {QStringLiteral("masterFXSwitch"), fx.enabled}};
    kind(d, fx.dropShadows, "DrSh", "dropShadowMulti", multi);
    kind(d, fx.innerShadows, "IrSh", "innerShadowMulti", multi);
    kind(d, fx.outerGlows, "OrGl", nullptr, multi);
    kind(d, fx.innerGlows, "IrGl", nullptr, multi);
    kind(d, fx.colorOverlays, "SoFi", "solidFillMulti", multi);
    kind(d, fx.gradientOverlays, "GrFl", "gradientFillMulti", multi);
    kind(d, fx.patternOverlays, "patternFill", nullptr, multi);
    kind(d, fx.strokes, "FrFX", "frameFXMulti", multi);
    kind(d, fx.bevels, "ebbl", nullptr, multi);
    kind(d, fx.satins, "ChFX", nullptr, multi);
    return d;
}

namespace {

QByteArray block(const QVariantMap &d)
{
    ByteWriter w;
    w.u32(0); // object-effects version
    w.bytes += DescriptorWriter::versioned(d);
    return w.bytes;
}

} // namespace

QByteArray EffectsWriter::singleBlock(const psd_layer_effects &fx)
{
    if (!fx.present)
        return QByteArray();
    const QVariantMap d = descriptor(fx, false);
    // Three entries are the fixed ones from descriptor; one present drop shadow makes four. A
    // further fixed entry there would require raising this limit, or blocks without effects would
    // be written.
    if (d.size() <= 3)
        return QByteArray(); // no present effect
    return block(d);
}

QByteArray EffectsWriter::multiBlock(const psd_layer_effects &fx)
{
    // needsMulti guarantees at least two present effects, so no check for an empty descriptor
    // follows. The block then holds the other present kinds too, not just the repeated one.
    if (!fx.present || !needsMulti(fx))
        return QByteArray();
    return block(descriptor(fx, true));
}

} // namespace zopsd

namespace zopsd {

// Public entry to the local builder, so that values written outside effects get the same map
// shape; the same holds for the methods that follow.
QVariantMap EffectsWriter::unit(const char *unitId, double value)
{
    return unitOf(unitId, value);
}

QVariantMap EffectsWriter::enumeration(const char *type, const QString &value)
{
    return enumOf(type, value);
}

QVariantMap EffectsWriter::colour(const QColor &c)
{
    return colourOf(c);
}

QVariantMap EffectsWriter::pattern(const ZO_Pattern &p)
{
    return patternOf(p);
}

// Adds its entries to m, overwriting equal keys, and leaves the others untouched.
void EffectsWriter::gradientFill(QVariantMap &m, const ZO_Gradient &g, int style, double angle, double scale,
                                 const QPointF &offset, bool align, bool reverse, bool dither)
{
    gradientFillOf(m, g, style, angle, scale, offset, align, reverse, dither);
}

} // namespace zopsd
