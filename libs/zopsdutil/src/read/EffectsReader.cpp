/*
 * Converts the descriptor of a layer's effects into the psd_layer_effects structure. read()
 * unpacks a raw block with DescriptorReader and passes the map to fromDescriptor(), which runs
 * readKind() once for each kind of effect with a function that fills in one effect. These
 * functions build on each other: readBase() takes the settings common to the effects,
 * readShadowBase() adds those of shadows, glows, satins and bevels. A missing key mostly leaves
 * the default the new effect was constructed with. applyGlobalLight() is a separate step for
 * effects that are already filled in.
 */
#include "EffectsReader.h"

#include "io/BoundedReader.h"
#include "io/ByteSource.h"
#include "read/DescriptorReader.h"
#include "zopsdutil/PsdDescriptorMap.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace zopsd {

namespace {

// A number may be stored plainly or as a map of unit and value, and both give the bare number; the
// unit is not looked at. The fallback is used only when the key is missing: a value that does not
// convert gives 0.
double number(const QVariantMap &m, const char *key, double fallback)
{
    const QVariant v = m.value(QLatin1String(key));
    if (!v.isValid())
        return fallback;
    if (v.type() == QVariant::Map)
        return v.toMap().value(QStringLiteral("value")).toDouble();
    return v.toDouble();
}

// 0..255 from any number a file may hold: clamped before it is rounded (a
// huge or NaN value has no int), NaN as 0.
int byteOf(double v)
{
    return v > 0 ? int(std::lround(std::min(v, 255.0))) : 0;
}

bool flag(const QVariantMap &m, const char *key, bool fallback)
{
    const QVariant v = m.value(QLatin1String(key));
    return v.isValid() ? v.toBool() : fallback;
}

QString enumValue(const QVariantMap &m, const char *key)
{
    return zoDescriptorValue(m.value(QLatin1String(key)), QStringLiteral("value")).toString();
}

// Only RGB colours are converted, recognised by their "Rd" key; any other colour descriptor gives
// the fallback. A missing green or blue counts as 0. Channels may be fractions or out of range:
// 127.5 becomes 128 and 300 becomes 255.
QColor colourOf(const QVariant &v, const QColor &fallback)
{
    if (v.type() != QVariant::Map)
        return fallback;
    const QVariantMap c = v.toMap();
    auto channel = [&](const char *key) { return byteOf(number(c, key, 0)); };
    if (c.contains(QStringLiteral("Rd")))
        return QColor(channel("Rd"), channel("Grn"), channel("Bl"));
    return fallback;
}

// The position in names is the number stored in the effect, so the order of each caller's list
// matters: in the gradient style list "Lnr" is 0 and "Rflc" is 3. An unknown or empty value gives
// the fallback.
int indexOf(const QString &value, std::initializer_list<const char *> names, int fallback)
{
    int i = 0;
    for (const char *name : names) {
        if (value == QLatin1String(name))
            return i;
        ++i;
    }
    return fallback;
}

// Anything but a map gives a default-constructed gradient. Colour and opacity stops are separate
// lists with their own locations, and may differ in length.
ZO_Gradient gradientOf(const QVariant &v)
{
    ZO_Gradient g;
    if (v.type() != QVariant::Map)
        return g;
    const QVariantMap m = v.toMap();
    g.name = m.value(QStringLiteral("Nm")).toString();
    // The stored range up to 4096 becomes a percentage: 2048 gives 50, and a missing key gives
    // 100.
    g.smoothness = number(m, "Intr", 4096) * 100.0 / 4096.0;
    for (const QVariant &stop : m.value(QStringLiteral("Clrs")).toList()) {
        const QVariantMap s = stop.toMap();
        ZO_ColorStop c;
        c.color = colourOf(s.value(QStringLiteral("Clr")), QColor(0, 0, 0));
        // Stops keep to their ranges whatever the file says (the writer rounds them to ints).
        c.location = qBound(0.0, number(s, "Lctn", 0) / 4096.0, 1.0);
        // Locations become fractions, so a stored 1024 is 0.25 and 5000 is held at 1.0, while
        // midpoints stay percentages.
        c.midpoint = qBound(0.0, number(s, "Mdpn", 50), 100.0);
        g.colorStops.append(c);
    }
    for (const QVariant &stop : m.value(QStringLiteral("Trns")).toList()) {
        const QVariantMap s = stop.toMap();
        ZO_OpacityStop o;
        o.opacity = number(s, "Opct", 100);
        o.location = qBound(0.0, number(s, "Lctn", 0) / 4096.0, 1.0);
        o.midpoint = qBound(0.0, number(s, "Mdpn", 50), 100.0);
        g.opacityStops.append(o);
    }
    return g;
}

// Coordinates are clamped to 0..255 before the narrowing to quint8, which would otherwise wrap 256
// to 0.
QList<psd_curve_point> contourOf(const QVariant &v)
{
    QList<psd_curve_point> points;
    for (const QVariant &p : zoDescriptorValue(v, QStringLiteral("Crv")).toList()) {
        const QVariantMap m = p.toMap();
        psd_curve_point c;
        c.x = quint8(byteOf(number(m, "Hrzn", 0)));
        c.y = quint8(byteOf(number(m, "Vrtc", 0)));
        // The file stores whether the curve is continuous at the point, the structure whether it
        // is a corner, hence the negation. A point without the key is smooth.
        c.corner = !flag(m, "Cnty", true);
        points.append(c);
    }
    return points;
}

// An effect that has a descriptor counts as present and enabled unless the descriptor says
// otherwise. The blend mode is set only when one was found, so the default is not replaced by an
// empty name.
void readBase(const QVariantMap &m, psd_layer_effects_base &e)
{
    e.present = flag(m, "present", true);
    e.enabled = flag(m, "enab", true);
    const QString mode = enumValue(m, "Md");
    if (!mode.isEmpty())
        e.setBlendMode(mode);
    e.opacity = number(m, "Opct", e.opacity);
}

// "Ckmt" is left to the callers, because it is the spread of some effects and the choke of others.
// The contour is replaced only when the descriptor has one.
void readShadowBase(const QVariantMap &m, psd_layer_effects_shadow_base &e)
{
    readBase(m, e);
    e.color = colourOf(m.value(QStringLiteral("Clr")), e.color);
    e.useGlobalLight = flag(m, "uglg", e.useGlobalLight);
    e.angle = number(m, "lagl", e.angle);
    e.distance = number(m, "Dstn", e.distance);
    e.size = number(m, "blur", e.size);
    e.noise = number(m, "Nose", e.noise);
    e.antiAliased = flag(m, "AntA", e.antiAliased);
    if (m.contains(QStringLiteral("TrnS")))
        e.setCurvePoints(contourOf(m.value(QStringLiteral("TrnS"))));
}

// Angle, scale and the three switches are read as well as written: the caller's values stay when a
// key is missing. Gradient, style and offset are assigned in any case.
void readGradientFill(const QVariantMap &m, ZO_Gradient &gradient, int &style, double &angle, double &scale,
                      QPointF &offset, bool &align, bool &reverse, bool &dither)
{
    gradient = gradientOf(m.value(QStringLiteral("Grad")));
    style = indexOf(enumValue(m, "Type"), {"Lnr", "Rdl", "Angl", "Rflc", "Dmnd"}, 0);
    angle = number(m, "Angl", angle);
    scale = number(m, "Scl", scale);
    const QVariant at = m.value(QStringLiteral("Ofst"));
    // Both coordinates are numbers with a unit, so the path goes one step further to the number
    // itself.
    offset = QPointF(zoDescriptorValue(at, QStringLiteral("Hrzn/value")).toDouble(),
                     zoDescriptorValue(at, QStringLiteral("Vrtc/value")).toDouble());
    align = flag(m, "Algn", align);
    reverse = flag(m, "Rvrs", reverse);
    dither = flag(m, "Dthr", dither);
}

// Fills in only the name and identifier; the pattern's pixels are not part of this descriptor.
ZO_Pattern patternOf(const QVariant &v)
{
    ZO_Pattern p;
    p.name = zoDescriptorValue(v, QStringLiteral("Nm")).toString();
    p.identifier = zoDescriptorValue(v, QStringLiteral("Idnt")).toString();
    return p;
}

// The list under multi, when that key exists, replaces the single entry and is not added to it:
// with two shadows in "dropShadowMulti", "DrSh" is ignored and two effects are appended. An empty
// list gives none. Pass nullptr as multi for a kind that has only the single key. Results are
// appended and out is not cleared first.
template <typename T, typename Read>
void readKind(const QVariantMap &d, const char *single, const char *multi, QList<T> &out, Read read)
{
    QVariantList items;
    if (multi && d.contains(QLatin1String(multi)))
        items = d.value(QLatin1String(multi)).toList();
    else if (d.contains(QLatin1String(single)))
        items.append(d.value(QLatin1String(single)));
    for (const QVariant &item : items) {
        T effect;
        read(item.toMap(), effect);
        out.append(effect);
    }
}

} // namespace

// Effects are added to the lists already in out, so start with an empty structure, as read() does;
// a second call on the same one would double them.
void EffectsReader::fromDescriptor(const QVariantMap &d, psd_layer_effects &out)
{
    out.enabled = flag(d, "masterFXSwitch", true);
    out.scale = number(d, "Scl", 100);
    readKind(d, "DrSh", "dropShadowMulti", out.dropShadows, [](const QVariantMap &m, psd_layer_effects_drop_shadow &e) {
        readShadowBase(m, e);
        e.spread = number(m, "Ckmt", 0);
        e.knockOut = flag(m, "layerConceals", true);
    });
    readKind(d, "IrSh", "innerShadowMulti", out.innerShadows, [](const QVariantMap &m, psd_layer_effects_inner_shadow &e) {
        readShadowBase(m, e);
        e.choke = number(m, "Ckmt", 0);
    });
    // Generic because outer and inner glows are different types with the same members here. The
    // presence of a gradient, and not a stored type, decides the fill: 1 with "Grad", 0 for a
    // plain colour.
    auto glow = [](const QVariantMap &m, auto &e) {
        readShadowBase(m, e);
        e.fillType = m.contains(QStringLiteral("Grad")) ? 1 : 0;
        if (e.fillType == 1)
            e.gradient = gradientOf(m.value(QStringLiteral("Grad")));
        e.technique = enumValue(m, "GlwT") == QLatin1String("PrBL") ? 1 : 0;
        e.range = number(m, "Inpr", e.range);
        e.jitter = number(m, "ShdN", e.jitter);
    };
    readKind(d, "OrGl", nullptr, out.outerGlows, [&](const QVariantMap &m, psd_layer_effects_outer_glow &e) {
        glow(m, e);
        e.spread = number(m, "Ckmt", 0);
    });
    readKind(d, "IrGl", nullptr, out.innerGlows, [&](const QVariantMap &m, psd_layer_effects_inner_glow &e) {
        glow(m, e);
        e.choke = number(m, "Ckmt", 0);
        // Only "SrcC" gives 0; any other value, or none, gives 1.
        e.source = enumValue(m, "glwS") == QLatin1String("SrcC") ? 0 : 1;
    });
    readKind(d, "SoFi", "solidFillMulti", out.colorOverlays, [](const QVariantMap &m, psd_layer_effects_color_overlay &e) {
        readBase(m, e);
        e.color = colourOf(m.value(QStringLiteral("Clr")), e.color);
    });
    readKind(d, "GrFl", "gradientFillMulti", out.gradientOverlays,
             [](const QVariantMap &m, psd_layer_effects_gradient_overlay &e) {
                 readBase(m, e);
                 readGradientFill(m, e.gradient, e.style, e.angle, e.scale, e.offset, e.alignWithLayer, e.reverse,
                                  e.dither);
             });
    readKind(d, "patternFill", nullptr, out.patternOverlays, [](const QVariantMap &m, psd_layer_effects_pattern_overlay &e) {
        readBase(m, e);
        e.setPattern(patternOf(m.value(QStringLiteral("Ptrn"))));
        e.angle = number(m, "Angl", e.angle);
        e.scale = number(m, "Scl", e.scale);
        e.linkWithLayer = flag(m, "Lnkd", e.linkWithLayer);
    });
    // Colour, gradient and pattern are read whichever of them "PntT" selects, so the settings of
    // the unused fills are kept too; fillType tells which one applies.
    readKind(d, "FrFX", "frameFXMulti", out.strokes, [](const QVariantMap &m, psd_layer_effects_stroke &e) {
        readBase(m, e);
        e.position = indexOf(enumValue(m, "Styl"), {"OutF", "InsF", "CtrF"}, 0);
        e.fillType = indexOf(enumValue(m, "PntT"), {"SClr", "GrFl", "Ptrn"}, 0);
        e.size = number(m, "Sz", e.size);
        e.color = colourOf(m.value(QStringLiteral("Clr")), e.color);
        readGradientFill(m, e.gradient, e.gradientStyle, e.angle, e.scale, e.offset, e.alignWithLayer, e.reverse,
                         e.dither);
        if (m.contains(QStringLiteral("Ptrn")))
            e.setPattern(patternOf(m.value(QStringLiteral("Ptrn"))));
        e.linkWithLayer = flag(m, "Lnkd", e.linkWithLayer);
        e.overprint = flag(m, "overprint", false) ? 1 : 0;
    });
    readKind(d, "ebbl", nullptr, out.bevels, [](const QVariantMap &m, psd_layer_effects_bevel_emboss &e) {
        readShadowBase(m, e);
        const QString highlight = enumValue(m, "hglM");
        if (!highlight.isEmpty())
            e.setHighlightBlendMode(highlight);
        const QString shadow = enumValue(m, "sdwM");
        if (!shadow.isEmpty())
            e.setShadowBlendMode(shadow);
        e.highlightColor = colourOf(m.value(QStringLiteral("hglC")), e.highlightColor);
        e.shadowColor = colourOf(m.value(QStringLiteral("sdwC")), e.shadowColor);
        e.highlightOpacity = number(m, "hglO", e.highlightOpacity);
        e.shadowOpacity = number(m, "sdwO", e.shadowOpacity);
        // The fallback here is 1, so an unknown or missing style is treated as "InrB", while
        // technique falls back to 0, "SfBL".
        e.style = indexOf(enumValue(m, "bvlS"), {"OtrB", "InrB", "Embs", "PlEb", "strokeEmboss"}, 1);
        e.technique = indexOf(enumValue(m, "bvlT"), {"SfBL", "PrBL", "Slmt"}, 0);
        e.direction = enumValue(m, "bvlD") == QLatin1String("Out") ? 1 : 0;
        e.depth = number(m, "srgR", e.depth);
        e.altitude = number(m, "Lald", e.altitude);
        e.soften = number(m, "Sftn", e.soften);
        e.useShape = flag(m, "useShape", false);
        e.useTexture = flag(m, "useTexture", false);
        e.glossAntiAliased = flag(m, "antialiasGloss", false);
    });
    readKind(d, "ChFX", nullptr, out.satins, [](const QVariantMap &m, psd_layer_effects_satin &e) {
        readShadowBase(m, e);
        e.invert = flag(m, "Invr", e.invert);
    });
}

// Overwrites the angle only in effects that follow the global light; the others keep their own.
// The flags must already be read, so call this after fromDescriptor() or read(). Overlays and
// strokes are not touched.
void EffectsReader::applyGlobalLight(psd_layer_effects &fx, double angle, double altitude)
{
    auto apply = [angle](auto &list) {
        for (auto &e : list)
            if (e.useGlobalLight)
                e.angle = angle;
    };
    apply(fx.dropShadows);
    apply(fx.innerShadows);
    apply(fx.outerGlows);
    apply(fx.innerGlows);
    apply(fx.satins);
    apply(fx.bevels);
    // Among these effects only bevels take an altitude, so they need a second pass.
    for (psd_layer_effects_bevel_emboss &b : fx.bevels)
        if (b.useGlobalLight)
            b.altitude = altitude;
}

double EffectsReader::number(const QVariantMap &m, const char *key, double fallback)
{
    // The qualified name is needed: a plain number() would find this member first and call itself
    // without end.
    return zopsd::number(m, key, fallback);
}

QColor EffectsReader::colour(const QVariant &v, const QColor &fallback)
{
    return colourOf(v, fallback);
}

ZO_Pattern EffectsReader::pattern(const QVariant &v)
{
    return patternOf(v);
}

// Gives code outside the same conversion that gradient overlays and strokes use. Set the arguments
// to their defaults before the call, as missing keys leave several of them unchanged.
void EffectsReader::gradientFill(const QVariantMap &m, ZO_Gradient &gradient, int &style, double &angle, double &scale,
                                 QPointF &offset, bool &align, bool &reverse, bool &dither)
{
    readGradientFill(m, gradient, style, angle, scale, offset, align, reverse, dither);
}

// The block holds 4 bytes of effects version, 4 bytes of descriptor version and then the
// descriptor. On failure *why is set and out keeps its old contents.
bool EffectsReader::read(const QByteArray &block, int maxDepth, psd_layer_effects &out, QString *why)
{
    std::unique_ptr<ByteSource> source = ByteSource::fromData(block);
    BoundedReader r(source.get(), 0, source->size());
    r.u32(); // object-effects version
    QVariantMap d;
    if (!DescriptorReader(maxDepth).readVersioned(r, &d, why))
        return false;
    // Filled as a fresh local and then assigned, so that effects already in out are replaced and
    // not added to.
    psd_layer_effects effects;
    fromDescriptor(d, effects);
    out = effects;
    return true;
}

} // namespace zopsd
