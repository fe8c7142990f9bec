/*
 * Turns layer effects into the program's layer-style JSON. object() goes through the effect kinds
 * in turn, writing some as arrays and others as a single object, and small helpers write the
 * shared fields, colours, angles and gradients. The gradient helpers are public and also serve
 * gradient fill layers. Pattern names are looked up in a map from identifier to file, and an
 * identifier that is not in it gives an empty name. The input effects are not changed; a reversed
 * gradient is worked out on a copy.
 */
#include "StyleJsonMap.h"

#include "map/BlendKeys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace zopsd {

namespace {

int whole(double v)
{
    return std::isfinite(v) ? int(std::lround(qBound(-1e9, v, 1e9))) : 0;
}

// Adds one turn to a negative angle, so -30 becomes 330; zero and positive angles are just
// rounded.
int angleOf(double a)
{
    const int degrees = whole(a);
    return degrees < 0 ? degrees + 360 : degrees;
}

// Alpha is left out because the effect's opacity has a key of its own.
QString styleColour(const QColor &c)
{
    return c.name(QColor::HexRgb);
}

// Writes the three fields that the effects share. The name of the enable key differs from effect
// to effect, so the caller passes it; the other two names are the same for all that use this.
void common(QJsonObject &o, const char *enableKey, const psd_layer_effects_base &e)
{
    o.insert(QLatin1String(enableKey), e.enabled);
    o.insert(QStringLiteral("blend_mode"), BlendKeys::nameOfEffectKey(e.blendModeKey.toLatin1()));
    o.insert(QStringLiteral("opacity"), qBound(0, whole(e.opacity), 100));
}

// QString::number uses a point for decimals in every locale, so the comma can only be the
// separator between x and y.
QString pointText(double x, double y)
{
    return QString::number(x, 'g', 6) + QLatin1Char(',') + QString::number(y, 'g', 6);
}

void gradient(QJsonObject &o, const ZO_Gradient &g, int style, double angle, double scale, const QPointF &offset)
{
    QString begin, end;
    StyleJsonMap::gradientPoints(style, angle, scale, offset, &begin, &end);
    // The stops go in as a string that itself holds JSON, not as a nested array, so a reader has
    // to parse them a second time.
    o.insert(QStringLiteral("gradient_stops"), StyleJsonMap::gradientStops(g));
    // Styles 1 and 4 become type 1, style 2 stays 2 and the rest are linear. gradientPoints()
    // groups the styles in the same way, and the two must stay in step or the points will not suit
    // the type.
    o.insert(QStringLiteral("gradient_type"), style == 1 || style == 4 ? 1 : (style == 2 ? 2 : 0));
    o.insert(QStringLiteral("gradient_beginPos"), begin);
    o.insert(QStringLiteral("gradient_endPos"), end);
}

// Finds the nearest opacity stop on each side and interpolates linearly. With 100 at 0 and 0 at 1,
// location 0.25 gives 75. The search compares locations and does not need a sorted list.
double opacityAt(const ZO_Gradient &g, double location)
{
    if (g.opacityStops.isEmpty())
        return 100;
    const ZO_OpacityStop *before = nullptr;
    const ZO_OpacityStop *after = nullptr;
    for (const ZO_OpacityStop &s : g.opacityStops) {
        // The equal case lets a later stop at the same location replace an earlier one.
        if (s.location <= location && (!before || s.location >= before->location))
            before = &s;
        if (s.location >= location && (!after || s.location <= after->location))
            after = &s;
    }
    // The location lies before the first stop, so that stop's opacity holds.
    if (!before)
        return after->opacity;
    // Past the last stop its opacity holds. The second test covers a location exactly on a stop,
    // where the distance is 0 and the division below would fail.
    if (!after || after->location <= before->location)
        return before->opacity;
    const double t = (location - before->location) / (after->location - before->location);
    return before->opacity + t * (after->opacity - before->opacity);
}

// Writes the present effects of one kind as an array in their stored order. The key is left out
// when there are none.
template <typename T, typename Make>
void list(QJsonObject &json, const char *key, const QList<T> &effects, Make make)
{
    QJsonArray out;
    for (const T &e : effects)
        if (e.present)
            out.append(make(e));
    if (!out.isEmpty())
        json.insert(QLatin1String(key), out);
}

// For kinds of which the program takes one: writes the first present effect as a plain object and
// ignores those after it.
template <typename T, typename Make>
void single(QJsonObject &json, const char *key, const QList<T> &effects, Make make)
{
    for (const T &e : effects)
        if (e.present) {
            json.insert(QLatin1String(key), make(e));
            return;
        }
}

} // namespace

QString StyleJsonMap::gradientStops(const ZO_Gradient &g)
{
    QJsonArray stops;
    // Stops are made at the colour positions; opacity stops in between count only through
    // interpolation.
    for (const ZO_ColorStop &s : g.colorStops) {
        QColor c = s.color;
        // Opacity 50 gives 127.5, rounded to 128, so the colour starts with "#80".
        // parseGradientStops() turns that back into 50.
        c.setAlpha(qBound(0, whole(opacityAt(g, s.location) * 255.0 / 100.0), 255));
        stops.append(QJsonObject{{QStringLiteral("position"), s.location},
                                 {QStringLiteral("color"), c.name(QColor::HexArgb)}});
    }
    return QString::fromUtf8(QJsonDocument(stops).toJson(QJsonDocument::Compact));
}

// Points are fractions of a unit box with y growing downwards, so 0.5,0.5 is the centre. That is
// why the sine is subtracted: 90 degrees points up.
void StyleJsonMap::gradientPoints(int style, double angle, double scale, const QPointF &offset, QString *begin,
                                  QString *end)
{
    const double a = qDegreesToRadians(angle);
    if (style == 1 || style == 4) { // radial (and diamond, drawn as radial)
        // Offsets are percentages: 10 moves the centre to 0.6. The end point lies to the right by
        // the radius, 0.5 at scale 100. The angle plays no part.
        const double bx = 0.5 + offset.x() / 100.0;
        const double by = 0.5 + offset.y() / 100.0;
        *begin = pointText(bx, by);
        *end = pointText(bx + scale / 200.0, by);
    } else if (style == 2) { // angle
        // The end point shows just the start direction, at a fixed distance of 0.5, so the scale
        // plays no part.
        const double bx = 0.5 + offset.x() / 100.0;
        const double by = 0.5 + offset.y() / 100.0;
        *begin = pointText(bx, by);
        *end = pointText(bx + 0.5 * std::cos(a), by - 0.5 * std::sin(a));
    } else { // linear (and reflected)
        // At scale 100 the line is as long as the box's diagonal, centred on the middle. For 90
        // degrees that runs from 0.5,1.20711 to 0.5,-0.207107. The offset is not used for this
        // style.
        const double length = scale / 100.0 * std::sqrt(2.0);
        const double dx = length * std::cos(a) / 2.0;
        const double dy = -length * std::sin(a) / 2.0;
        *begin = pointText(0.5 - dx, 0.5 - dy);
        *end = pointText(0.5 + dx, 0.5 + dy);
    }
}

QJsonObject StyleJsonMap::object(const psd_layer_effects &fx, const QHash<QString, QString> &patternFiles)
{
    QJsonObject json;
    // An empty object here makes json() answer an empty string. Past this point the global light
    // keys are added in any case, so the object is no longer empty even if each effect list is.
    if (!fx.present)
        return json;
    list(json, "dropShadow", fx.dropShadows, [](const psd_layer_effects_drop_shadow &e) {
        QJsonObject o;
        common(o, "dropshadow_enable", e);
        o.insert(QStringLiteral("dropshadow_fillcolor"), styleColour(e.color));
        o.insert(QStringLiteral("dropshadow_angle"), angleOf(e.angle));
        o.insert(QStringLiteral("dropshadow_distance"), whole(e.distance));
        o.insert(QStringLiteral("dropshadow_spread"), whole(e.spread));
        o.insert(QStringLiteral("dropshadow_size"), whole(e.size));
        o.insert(QStringLiteral("dropshadow_noise"), whole(e.noise));
        return o;
    });
    list(json, "innerShadow", fx.innerShadows, [](const psd_layer_effects_inner_shadow &e) {
        QJsonObject o;
        common(o, "innershadow_enable", e);
        o.insert(QStringLiteral("innershadow_fillcolor"), styleColour(e.color));
        o.insert(QStringLiteral("innershadow_angle"), angleOf(e.angle));
        o.insert(QStringLiteral("innershadow_distance"), whole(e.distance));
        // The inner effects hold a choke where the outer ones hold a spread; the program uses the
        // name "spread" for both.
        o.insert(QStringLiteral("innershadow_spread"), whole(e.choke));
        o.insert(QStringLiteral("innershadow_size"), whole(e.size));
        o.insert(QStringLiteral("innershadow_noise"), whole(e.noise));
        return o;
    });
    single(json, "outerGrow", fx.outerGlows, [](const psd_layer_effects_outer_glow &e) {
        QJsonObject o;
        common(o, "outer_enable", e);
        o.insert(QStringLiteral("outer_noise"), whole(e.noise));
        // Zero is a plain colour; other fill types are written as 1.
        o.insert(QStringLiteral("outer_filltype"), e.fillType == 0 ? 0 : 1);
        o.insert(QStringLiteral("outer_fillcolor"), styleColour(e.color));
        // A glow's gradient has no direction settings here, so the points are those of a fixed
        // linear gradient at 90 degrees and scale 100.
        gradient(o, e.gradient, 0, 90, 100, QPointF());
        o.insert(QStringLiteral("outer_technique"), e.technique);
        o.insert(QStringLiteral("outer_spread"), whole(e.spread));
        o.insert(QStringLiteral("outer_size"), whole(e.size));
        return o;
    });
    single(json, "innerGrow", fx.innerGlows, [](const psd_layer_effects_inner_glow &e) {
        QJsonObject o;
        common(o, "inner_enable", e);
        o.insert(QStringLiteral("inner_noise"), whole(e.noise));
        o.insert(QStringLiteral("inner_filltype"), e.fillType == 0 ? 0 : 1);
        o.insert(QStringLiteral("inner_fillcolor"), styleColour(e.color));
        gradient(o, e.gradient, 0, 90, 100, QPointF());
        o.insert(QStringLiteral("inner_source"), e.source);
        o.insert(QStringLiteral("inner_spread"), whole(e.choke));
        o.insert(QStringLiteral("inner_size"), whole(e.size));
        return o;
    });
    single(json, "satin", fx.satins, [](const psd_layer_effects_satin &e) {
        QJsonObject o;
        common(o, "satin_enable", e);
        o.insert(QStringLiteral("satin_fillcolor"), styleColour(e.color));
        o.insert(QStringLiteral("satin_angle"), angleOf(e.angle));
        o.insert(QStringLiteral("satin_distance"), whole(e.distance));
        o.insert(QStringLiteral("satin_size"), whole(e.size));
        o.insert(QStringLiteral("satin_invert"), e.invert);
        return o;
    });
    list(json, "colorOverlay", fx.colorOverlays, [](const psd_layer_effects_color_overlay &e) {
        QJsonObject o;
        common(o, "coloroverlay_enable", e);
        o.insert(QStringLiteral("coloroverlay_fillcolor"), styleColour(e.color));
        return o;
    });
    list(json, "gradientOverlay", fx.gradientOverlays, [](const psd_layer_effects_gradient_overlay &e) {
        QJsonObject o;
        common(o, "gradientoverlay_enable", e);
        // Works on a copy because the effects are passed in as const.
        ZO_Gradient g = e.gradient;
        // Mirrors the locations, so a stop at 0.2 moves to 0.8.
        if (e.reverse) {
            for (ZO_ColorStop &s : g.colorStops)
                s.location = 1.0 - s.location;
            for (ZO_OpacityStop &s : g.opacityStops)
                s.location = 1.0 - s.location;
            // Mirroring leaves the colours in falling order, so the list is turned round to rise
            // again. The opacity stops need no such step, since opacityAt() searches by location.
            std::reverse(g.colorStops.begin(), g.colorStops.end());
        }
        gradient(o, g, e.style, e.angle, e.scale, e.offset);
        return o;
    });
    single(json, "pattern", fx.patternOverlays, [&](const psd_layer_effects_pattern_overlay &e) {
        QJsonObject o;
        common(o, "patternoverlay_enable", e);
        o.insert(QStringLiteral("textureFile"), patternFiles.value(e.pattern.identifier));
        o.insert(QStringLiteral("scale"), qBound(1, whole(e.scale), 1000));
        o.insert(QStringLiteral("angle"), angleOf(e.angle));
        return o;
    });
    list(json, "stroke", fx.strokes, [&](const psd_layer_effects_stroke &e) {
        QJsonObject o;
        common(o, "border_enable", e);
        o.insert(QStringLiteral("border_size"), whole(e.size));
        o.insert(QStringLiteral("border_style"), e.position);
        o.insert(QStringLiteral("border_filltype"), e.fillType == 2 ? 3 : e.fillType); // the program: 3 pattern
        o.insert(QStringLiteral("border_fillcolor"), styleColour(e.color));
        // The gradient keys are written for every fill type, so the stroke's set of keys stays the
        // same.
        gradient(o, e.gradient, e.gradientStyle, e.angle, e.scale, e.offset);
        // The file name is empty unless the stroke is filled with a pattern.
        o.insert(QStringLiteral("textureFile"), e.fillType == 2 ? patternFiles.value(e.pattern.identifier) : QString());
        // The same scale and angle serve both gradient and pattern strokes; the gradient points
        // above have them already worked in, without this clamp.
        o.insert(QStringLiteral("scale"), qBound(1, whole(e.scale), 1000));
        o.insert(QStringLiteral("angle"), angleOf(e.angle));
        return o;
    });
    single(json, "bevel", fx.bevels, [](const psd_layer_effects_bevel_emboss &e) {
        QJsonObject o;
        // common() is not used here because a bevel has two blend modes and two opacities, one
        // pair for highlights and one for shadows.
        o.insert(QStringLiteral("bevel_enable"), e.enabled);
        o.insert(QStringLiteral("bevel_style"), e.style);
        o.insert(QStringLiteral("bevel_method"), e.technique);
        o.insert(QStringLiteral("bevel_depth"), qBound(1, whole(e.depth), 1000));
        o.insert(QStringLiteral("bevel_direction"), e.direction);
        o.insert(QStringLiteral("bevel_size"), whole(e.size));
        o.insert(QStringLiteral("bevel_angle"), angleOf(e.angle));
        o.insert(QStringLiteral("bevel_altitude"), whole(e.altitude));
        o.insert(QStringLiteral("bevel_hiliblendmode"), BlendKeys::nameOfEffectKey(e.highlightBlendModeKey.toLatin1()));
        o.insert(QStringLiteral("bevel_hilifillcolor"), styleColour(e.highlightColor));
        o.insert(QStringLiteral("bevel_hiliopacity"), whole(e.highlightOpacity));
        o.insert(QStringLiteral("bevel_shadowblendmode"), BlendKeys::nameOfEffectKey(e.shadowBlendModeKey.toLatin1()));
        o.insert(QStringLiteral("bevel_shadowfillcolor"), styleColour(e.shadowColor));
        o.insert(QStringLiteral("bevel_shadowopacity"), whole(e.shadowOpacity));
        return o;
    });
    // The program keeps one global-light switch and angle per layer style:
    // those of the first present effect that has an angle (the reader has
    // given effects that use the global light the document's angle).
    bool globalLight = true;
    // Stands when no shadow or bevel is present, and also when the first one found uses its own
    // light.
    int globalAngle = 120;
    bool found = false;
    // The found flag is shared by the three calls, so their order sets the priority: drop shadows,
    // inner shadows, then bevels. A present effect counts even when it is switched off. For
    // example, a first drop shadow with its own angle of 45 gives a switch of false and leaves the
    // angle at 120.
    auto lightOf = [&](const auto &effects) {
        for (const auto &e : effects)
            if (!found && e.present) {
                found = true;
                globalLight = e.useGlobalLight;
                if (globalLight)
                    globalAngle = angleOf(e.angle);
            }
    };
    lightOf(fx.dropShadows);
    lightOf(fx.innerShadows);
    lightOf(fx.bevels);
    json.insert(QStringLiteral("global_light_enable"), globalLight);
    json.insert(QStringLiteral("global_light_angle"), globalAngle);
    return json;
}

// Collects the pattern files that the effects refer to, each name once and in the order met.
// Patterns without a file are passed over.
QStringList StyleJsonMap::filesUsed(const psd_layer_effects &fx, const QHash<QString, QString> &patternFiles)
{
    QStringList files;
    auto use = [&](const ZO_Pattern &p) {
        const QString file = patternFiles.value(p.identifier);
        if (!file.isEmpty() && !files.contains(file))
            files.append(file);
    };
    for (const psd_layer_effects_pattern_overlay &e : fx.patternOverlays)
        if (e.present)
            use(e.pattern);
    // A stroke may hold a pattern while filled with something else; the same test as in object()
    // keeps that pattern's file out.
    for (const psd_layer_effects_stroke &e : fx.strokes)
        if (e.present && e.fillType == 2)
            use(e.pattern);
    return files;
}

// Gives an empty string, not "{}", when there are no effects, so LayerDataMap::fill() can tell by
// isEmpty() that a layer has no style.
QString StyleJsonMap::json(const psd_layer_effects &fx, const QHash<QString, QString> &patternFiles)
{
    const QJsonObject o = object(fx, patternFiles);
    return o.isEmpty() ? QString() : QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace zopsd
