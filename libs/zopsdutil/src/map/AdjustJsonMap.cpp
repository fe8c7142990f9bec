/*
 * Turns decoded adjustment settings into compact effect-layer JSON. The kind number picks a
 * branch, which builds an object directly or through a helper; the kind itself is then added as
 * "effecttype". Several values are clamped on the way, while others are written as stored.
 * Gradient fills share their stop and end-point code with StyleJsonMap, so both outputs describe
 * gradients alike.
 */
#include "AdjustJsonMap.h"

#include "map/StyleJsonMap.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace zopsd {

namespace {

// The program's levels and curves hold five channels: the composite, red,
// green, blue and one more, as the file's first five records.
constexpr int kProgramChannels = 5;

// Replaces NaN and infinity by 0 before a value is clamped or rounded, as JSON has no such
// numbers. Where a lower limit follows, that limit wins: a NaN gamma ends as 0.01.
double finite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

QJsonObject levels(const ZO_AdjustmentData &a)
{
    QJsonArray gamma, lowIn, highIn, lowOut, highOut;
    const ZO_LevelRecord neutral;
    for (int i = 0; i < kProgramChannels; ++i) {
        // A file with fewer than five records gets default-constructed ones for the rest, so the
        // arrays keep the same length.
        const ZO_LevelRecord l = a.levels.value(i, neutral);
        gamma.append(qBound(0.01, finite(l.gamma), 9.99));
        lowIn.append(int(l.inBlack));
        highIn.append(int(l.inWhite));
        lowOut.append(int(l.outBlack));
        highOut.append(int(l.outWhite));
    }
    return {{"gamma", gamma}, {"low_input", lowIn}, {"high_input", highIn}, {"low_output", lowOut},
            {"high_output", highOut}};
}

QJsonObject curves(const ZO_AdjustmentData &a)
{
    // The extra curves replace the plain list as a whole; the two are not merged channel by
    // channel.
    const QList<ZO_CurveChannel> &list = a.curvesExtra.isEmpty() ? a.curves : a.curvesExtra;
    QJsonArray channels;
    for (int i = 0; i < kProgramChannels; ++i) {
        QList<QPoint> points{QPoint(0, 0), QPoint(255, 255)};
        // There is no break, so the last non-empty entry for a channel wins. A channel without one
        // keeps the straight line from (0,0) to (255,255).
        for (const ZO_CurveChannel &c : list)
            if (c.index == i && !c.points.isEmpty())
                points = c.points;
        QJsonArray out;
        for (const QPoint &p : points)
            out.append(QJsonArray{qBound(0, p.x(), 255), qBound(0, p.y(), 255)});
        channels.append(out);
    }
    return {{"curves", channels}};
}

QJsonArray hueRange(qint16 a, qint16 b, qint16 c, qint16 d, qint16 hue, qint16 saturation, qint16 lightness)
{
    return {a, b, c, d, hue, saturation, lightness};
}

QJsonObject hueSaturation(const ZO_AdjustmentData &a)
{
    // The colorize and master rows have no limits of their own, so they carry the fixed range 0,
    // 0, 360, 360 in the four places where the colour ranges put theirs.
    QJsonObject o{{"colorize", a.colorize},
                  {"param_data_colorize",
                   hueRange(0, 0, 360, 360, a.colorizeHue, a.colorizeSaturation, a.colorizeLightness)},
                  {"param_data_0", hueRange(0, 0, 360, 360, a.masterHue, a.masterSaturation, a.masterLightness)}};
    for (int i = 0; i < 6; ++i) {
        const ZO_HueRange &r = a.hueRanges[i];
        // Number 0 is the master row, so ranges 0 to 5 become param_data_1 to param_data_6.
        o.insert(QStringLiteral("param_data_%1").arg(i + 1),
                 hueRange(r.limits[0], r.limits[1], r.limits[2], r.limits[3], r.hue, r.saturation, r.lightness));
    }
    return o;
}

QJsonObject selectiveColour(const ZO_AdjustmentData &a)
{
    QJsonArray c, m, y, k;
    for (int i = 0; i < 9; ++i) {
        c.append(a.selCyan[i]);
        m.append(a.selMagenta[i]);
        y.append(a.selYellow[i]);
        k.append(a.selBlack[i]);
    }
    return {{"color_c", c}, {"color_m", m}, {"color_y", y}, {"color_k", k}, {"absolute", a.selectiveAbsolute ? 1 : 0}};
}

} // namespace

QString AdjustJsonMap::json(int adjustKind, const ZO_AdjustmentData &a, const QHash<QString, QString> &patternFiles)
{
    QJsonObject o;
    switch (adjustKind) {
    case 1000:
        o = levels(a);
        break;
    case 1001:
        o = {{"bright", qBound(-127, int(a.brightness), 127)}, {"contrast", qBound(-127, int(a.contrast), 127)}};
        break;
    case 1002:
        // The first index of balance is the tone (shadows, midtones, highlights), the second the
        // colour axis.
        o = {{"cyan_shadows", a.balance[0][0]},       {"cyan_midtones", a.balance[1][0]},
             {"cyan_highlights", a.balance[2][0]},    {"magenta_shadows", a.balance[0][1]},
             {"magenta_midtones", a.balance[1][1]},   {"magenta_highlights", a.balance[2][1]},
             {"yellow_shadows", a.balance[0][2]},     {"yellow_midtones", a.balance[1][2]},
             {"yellow_highlights", a.balance[2][2]},  {"preserve_luminosity", a.preserveLuminosity}};
        break;
    case 1003:
        o = curves(a);
        break;
    case 1004:
        // rgba() packs alpha first, so opaque red is written as "ffff0000", without a leading "#".
        o = {{"color", QString::asprintf("%08x", a.fillColor.rgba())}};
        break;
    case 1005: {
        QString begin, end;
        // The end points come from the stored angle and scale; the limits below apply to the
        // separate "angle" and "scale" numbers.
        StyleJsonMap::gradientPoints(a.gradientType, a.angle, a.scale, QPointF(a.offset[0], a.offset[1]), &begin, &end);
        const QJsonObject colours{{"stops", StyleJsonMap::gradientStops(a.gradient)},
                                  {"beginPos", begin},
                                  {"endPos", end},
                                  {"alpha", 1.0}};
        o = {{"angle", int(std::lround(qBound(-360.0, finite(a.angle), 360.0)))},
             {"scale", int(std::lround(qBound(1.0, finite(a.scale), 1000.0)))},
             {"opacity", 100},
             {"style", qBound(0, a.gradientType, 10)},
             {"colorInfos", colours}};
        break;
    }
    case 1006:
        o = hueSaturation(a);
        break;
    case 1008: {
        // fmod keeps the sign of its input, so -390 gives -30 and the next step makes it 330.
        double angle = std::fmod(finite(a.patternAngle), 360.0);
        if (angle < 0)
            angle += 360.0;
        o = {{"textureid", 0},
             {"angle", int(std::lround(angle)) % 360},
             {"scale", int(std::lround(qBound(10.0, finite(a.patternScale), 150.0)))},
             {"texturefile", patternFiles.value(a.pattern.identifier)}};
        break;
    }
    case 1007:
        // This kind has no settings, so its JSON holds just the effect type.
        break;
    case 1010:
        o = {{"level", qBound(2, a.posterizeLevels, 255)}};
        break;
    case 1011:
        o = {{"level", qBound(1, a.thresholdLevel, 255)}};
        break;
    case 1012:
        o = {{"vibrance", a.vibrance}, {"saturation", a.saturation}};
        break;
    case 1013:
        // Entries 0 and 2 of the exposure values are written; entry 1 has no key in this JSON.
        o = {{"exposure", qBound(-20.0, finite(a.exposure[0]), 20.0)},
             {"gamma", qBound(0.01, finite(a.exposure[2]), 9.99)}};
        break;
    case 1014:
        o = selectiveColour(a);
        break;
    case 1016:
        // The program's "black" is the blue weight.
        o = {{"red", a.bwWeights[0]},  {"yellow", a.bwWeights[1]}, {"green", a.bwWeights[2]},
             {"cyan", a.bwWeights[3]}, {"black", a.bwWeights[4]},  {"magenta", a.bwWeights[5]}};
        break;
    default:
        // Returns before the effect type is added, so an unsupported kind gives an empty string
        // and not an object with a lone number.
        return QString();
    }
    o.insert(QStringLiteral("effecttype"), adjustKind);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace zopsd
