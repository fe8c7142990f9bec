// Photoshop document export: adjustment and fill layers and layer styles,
// read through the framework's effect-layer and layer-style records.

#include "formats/PsdSaveHelper.h"

#include "util/KVLog.h"

#include <framework/EffectLayerParams.h>
#include <framework/KVRootObject.h>
#include <framework/LayerStyleParams.h>
#include <qimageex/QImageEx.h>
#include <zopsdutil/PSDLayerRecord.h>
#include <zopsdutil/ZoPsdSaver.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace psdsave {

namespace {

// Turns an object's stored parameters into Photoshop adjustment and fill layers and into layer
// styles on a layer record. An adjustment layer starts from its JSON: the kind is looked up, the
// layer is added, mask, blending and style are written, and then the kind's own data is filled in.
// Layer styles are built effect by effect from one parsed style, and a gradient that does not
// parse drops the whole style. The helpers above the class methods convert colours, angles,
// gradients, curves and patterns for both paths, and pictures used as patterns are added to the
// shared saver along the way.
const char kDefaultGradient[] =
    R"([ {"position": 0.2, "color" : "#00ffff"}, {"position": 0.8, "color" : "#8000ff"} ])";

// One row of the lookup from the program's effect kind to the PSD layer type. A kind without a
// row, such as 1009 or 1015, makes layerTypeOf fail, and writeEffectLayer then logs it and leaves
// the layer out.
struct AdjustmentKind
{
    int kind;
    psd_layer_type type;
};

// A new row needs a matching case in fillAdjustment as well, otherwise the layer is created but
// its adjustment data keeps its defaults. Invert is the exception, because it is written without
// data.
const AdjustmentKind kAdjustmentKinds[] = {
    {1000, psd_layer_type_levels},          {1001, psd_layer_type_brightness_contrast},
    {1002, psd_layer_type_color_balance},   {1003, psd_layer_type_curves},
    {1004, psd_layer_type_solid_color},     {1005, psd_layer_type_gradient_fill},
    {1006, psd_layer_type_hue_saturation},  {1007, psd_layer_type_invert},
    {1008, psd_layer_type_pattern_fill},    {1010, psd_layer_type_posterize},
    {1011, psd_layer_type_threshold},       {1012, psd_layer_type_vibrance},
    {1013, psd_layer_type_exposure},        {1014, psd_layer_type_selective_color},
    {1016, psd_layer_type_black_white},
};

// Searches the table from the top. When it returns false, type keeps the value the caller gave it,
// so the result must be tested before type is used.
bool layerTypeOf(int kind, psd_layer_type &type)
{
    for (const AdjustmentKind &entry : kAdjustmentKinds)
        if (entry.kind == kind) {
            type = entry.type;
            return true;
        }
    return false;
}

// The gradient of an effect or fill from its stop text (the default
// gradient when the text is empty).
bool makeGradient(ZO_Gradient &gradient, const QString &stops)
{
    // The flag and smoothness are set even when the stops fail to parse. The return value is
    // therefore the sole sign of failure, and callers must act on it.
    gradient.flag = 1;
    gradient.smoothness = 100.0;
    return gradient.parseGradientStops(stops.isEmpty() ? QString::fromLatin1(kDefaultGradient) : stops);
}

// Reduces the program's fill types to the three the style writer branches on: 1 is a gradient, 2
// and 3 both become pattern (2), and the rest, 0 included, become plain colour (0).
int fillTypeOf(int programType)
{
    return programType == 1 ? 1 : (programType == 2 || programType == 3) ? 2 : 0;
}

// A text that QColor cannot read, the empty text included, gives black, so an effect always
// receives a valid colour.
QColor effectColour(const QString &text)
{
    const QColor c(text);
    return c.isValid() ? c : QColor(Qt::black);
}

// Fills the fields shared by the effects with a single blend mode and opacity. It marks the effect
// present, so effects that exist once per style must set present from their has-flag after this
// call.
template <typename Effect>
void setEffectBase(Effect &effect, const CLSLayerStyleParams &params)
{
    effect.present = true;
    effect.enabled = params.enable;
    effect.setBlendMode(blendModeToEffectKey(params.blendMode));
    effect.opacity = params.opacity;
}

// Takes the light setting from the whole style, not from the single effect. It also turns
// anti-aliasing off, so inner glow and satin must turn it on again after calling this.
template <typename Effect>
void setShadowBase(Effect &effect, const CLSLayerStyleAllParams &style)
{
    effect.useGlobalLight = style.globalLightEnable;
    effect.antiAliased = false;
    effect.setCurvePoints(makeLinearContour());
}

// A picture the object holds for its texture, as a pattern; added to the
// document when the picture is there.
ZO_Pattern texturePattern(CZoPsdSaver *saver, CKVRootObject *object, const QString &source, const char *pictureName)
{
    // The pattern is made once, so the entry added to the document and the one returned to the
    // effect carry the same name and identifier. Without a picture the effect still gets the
    // pattern, but nothing is added to the document.
    ZO_Pattern pattern = makePattern(source);
    const QImage image = object ? object->getImageByName(QLatin1String(pictureName)) : QImage();
    if (!image.isNull()) {
        pattern.image = QImageEx(image);
        saver->addPattern(pattern);
    }
    return pattern;
}

} // namespace

// Converts a gradient's begin and end points, given as "x,y" fractions of the object, to an angle,
// a percent scale and a percent offset from the centre. Type 0 leaves offset untouched, and types
// other than 0 to 2 leave angle and offset untouched, so callers must set all the outputs before
// the call.
void computeGradientGeometry(int type, int &angle, int &scale, const QString &begin, const QString &end,
                             int offset[2])
{
    // A missing or unreadable coordinate counts as 0, so two empty texts give the same point
    // twice: angle 0 and a length of 0, which the final clamp raises to scale 10.
    auto point = [](const QString &text) {
        const QStringList parts = text.split(QLatin1Char(','));
        return QPointF(parts.value(0).toDouble(), parts.value(1).toDouble());
    };
    const QPointF a = point(begin);
    const QPointF b = point(end);
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double pi = 3.1415926;
    switch (type) {
    case 0:
        // dy is negated because y grows downwards in the picture while the angle is counted
        // anticlockwise. From "0,0" to "1,1", atan2(-1, 1) gives -45 degrees.
        angle = int(std::atan2(-dy, dx) * 180 / pi);
        // Halving the squared length makes the full diagonal the unit: "0,0" to "1,1" gives sqrt(2
        // * 0.5) * 100 = 100, while a straight top to bottom line gives sqrt(0.5) * 100, cut to
        // 70.
        scale = int(std::sqrt((dx * dx + dy * dy) * 0.5) * 100);
        break;
    case 1:
        angle = 0;
        // Here half the object's size counts as 100 percent: from "0.5,0.5" to "1,0.5" the squared
        // length 0.25 divided by 0.25 gives scale 100.
        scale = int(std::sqrt((dx * dx + dy * dy) / 0.25) * 100);
        // The begin point is the centre of this gradient, so its distance from the middle becomes
        // the offset. A begin x of 0.75 gives 25, and 0.25 gives -25.
        offset[0] = int((a.x() - 0.5) * 100);
        offset[1] = int((a.y() - 0.5) * 100);
        break;
    case 2:
        angle = int(std::atan2(-dy, dx) * 180 / pi);
        scale = 100;
        offset[0] = int((a.x() - 0.5) * 100);
        offset[1] = int((a.y() - 0.5) * 100);
        break;
    default:
        break;
    }
    // Keeps the scale within 10 to 150 for all types, so a zero-length gradient ends at 10 and a
    // very long one at 150.
    scale = qBound(10, scale, 150);
}

// Makes a pattern without a picture; the caller adds the image. The identifier is a fresh UUID on
// each call, so two effects using the same source still get separate patterns. The five random
// letters are just a name and may repeat.
ZO_Pattern makePattern(const QString &source)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    ZO_Pattern pattern;
    for (int i = 0; i < 5; ++i)
        pattern.name.append(QLatin1Char(letters[std::rand() % 52]));
    pattern.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
    pattern.colorMode = 3;
    pattern.source = source;
    return pattern;
}

// The first point keeps its default values and the second is set to 255, 255. Effects without a
// contour of their own use this curve.
QList<psd_curve_point> makeLinearContour()
{
    psd_curve_point first;
    psd_curve_point last;
    last.x = 255;
    last.y = 255;
    return {first, last};
}

void appendCurveChannel(QList<ZO_CurveChannel> &channels, int index, const QList<QPoint> &points)
{
    ZO_CurveChannel channel;
    channel.index = qint16(index);
    // Cuts the list to at most 65535 points, the largest count that fits an unsigned 16-bit
    // number.
    channel.points = points.mid(0, 0xffff);
    channels.append(channel);
}

// Brings angles above 180 into the negative half: 270 becomes -90 and 181 becomes -179. Angles up
// to and including 180 pass unchanged, negative ones too, so the input is expected to lie within
// one turn.
int wrapAngle(int degrees)
{
    return degrees <= 180 ? degrees : degrees - 360;
}

} // namespace psdsave

using namespace psdsave;

// Writes one adjustment or fill layer. The JSON is read twice: here through the base class to
// learn the kind, and again in fillAdjustment through the class of that kind. An object without
// effect parameters is passed over silently, while an unreadable or unsupported one is logged.
void CPsdSaveHelper::writeEffectLayer(CKVRootObject *object)
{
    if (!object)
        return;
    const QVariant value = object->getOtherParams(QStringLiteral("effectlayer_params"));
    if (!value.isValid())
        return;
    const QString json = value.toString();
    CEffectLayerParams params;
    psd_layer_type type = psd_layer_type_normal;
    // Both tests come before the layer is added, so a failed one leaves no empty layer in the
    // document.
    if (!params.fromJson(json) || !layerTypeOf(params.effectType(), type)) {
        writeLog(QStringLiteral("PSD export: adjustment layer left out (kind %1)").arg(params.effectType()));
        return;
    }
    PSDLayerRecord *record =
        m_saver->addEffectLayer(object->getOtherParams(QStringLiteral("object_name")).toString(), type);
    if (!record)
        return;
    writeLayerMask(object, record);
    applyBlending(object, record);
    writeLayerStyle(object, record);
    // An inverted layer has no settings, so no adjustment data is created for it.
    if (type != psd_layer_type_invert)
        fillAdjustment(*record->createAdjustmentData(), params.effectType(), json, object);
}

// Copies the settings of one kind into the layer's adjustment data. If the parameter object cannot
// be made or the JSON does not parse, data stays as it was. The object must not be null for kind
// 1008, which reads its picture from it.
void CPsdSaveHelper::fillAdjustment(ZO_AdjustmentData &data, int kind, const QString &json, CKVRootObject *object)
{
    // The static casts below rely on create() returning the class that belongs to the kind. A case
    // that casts to another class would read foreign memory.
    std::unique_ptr<CEffectLayerParams> base(CEffectLayerParams::create(kind));
    if (!base || !base->fromJson(json))
        return;
    switch (kind) {
    case 1000: {
        const auto &p = static_cast<const CELLevelParams &>(*base);
        data.levels.clear();
        for (int i = 0; i < 5; ++i) {
            ZO_LevelRecord level;
            // A missing entry falls back to the neutral range of 0 to 255. The clamp must come
            // before the cast, because -5 cast straight to quint16 would become 65531.
            level.inBlack = quint16(qBound(0, p.lowInput.value(i, 0), 255));
            level.inWhite = quint16(qBound(0, p.highInput.value(i, 255), 255));
            level.outBlack = quint16(qBound(0, p.lowOutput.value(i, 0), 255));
            level.outWhite = quint16(qBound(0, p.highOutput.value(i, 255), 255));
            level.gamma = p.gamma.value(i, 1.0);
            data.levels.append(level);
        }
        data.levelRecordCount = 29;
        break;
    }
    case 1001: {
        const auto &p = static_cast<const CELBrightContrastParams &>(*base);
        data.brightness = qint16(p.bright);
        data.contrast = qint16(p.contrast);
        break;
    }
    case 1002: {
        const auto &p = static_cast<const CELColorBalanceParams &>(*base);
        // Rows are shadows, midtones and highlights, columns are cyan, magenta and yellow. This
        // order must hold, since data.balance is filled by the same indexes.
        const int shifts[3][3] = {{p.cyanShadows, p.magentaShadows, p.yellowShadows},
                                  {p.cyanMidtones, p.magentaMidtones, p.yellowMidtones},
                                  {p.cyanHighlights, p.magentaHighlights, p.yellowHighlights}};
        for (int range = 0; range < 3; ++range)
            for (int c = 0; c < 3; ++c)
                data.balance[range][c] = qint16(shifts[range][c]);
        data.preserveLuminosity = p.preserveLuminosity;
        break;
    }
    case 1003: {
        const auto &p = static_cast<const CELCurveParams &>(*base);
        data.curves.clear();
        // A channel without stored nodes gets the straight line from 0, 0 to 255, 255, which
        // changes nothing. Five channels are thus written even when the object keeps fewer.
        for (int i = 0; i < 5; ++i)
            appendCurveChannel(data.curves, i, p.keyNodes.value(i, {QPoint(0, 0), QPoint(255, 255)}));
        // Copied after the loop so that both lists hold the same five channels.
        data.curvesExtra = data.curves;
        // 31 is binary 11111, one bit for each of the five channels appended above, so the mask
        // must change along with the loop's limit.
        data.curveChannelMask = 31;
        data.curveChannelCount = data.curves.size();
        break;
    }
    case 1004:
        data.fillColor = static_cast<const CELPureColorParams &>(*base).color;
        break;
    case 1005: {
        const auto &p = static_cast<const CELGradiantColorParams &>(*base);
        const QJsonObject info = p.colorInfos;
        // When the stops do not parse, the type and geometry keep their defaults and the layer is
        // still written. This differs from layer styles, where such a failure drops the style.
        if (makeGradient(data.gradient, info.value(QStringLiteral("stops")).toString())) {
            // The type stored with the colours wins; the style field is used when the JSON has no
            // such number.
            data.gradientType = info.value(QStringLiteral("type")).toInt(p.style);
            int angle = 0;
            int scale = 0;
            int offset[2] = {0, 0};
            computeGradientGeometry(data.gradientType, angle, scale, info.value(QStringLiteral("beginPos")).toString(),
                                    info.value(QStringLiteral("endPos")).toString(), offset);
            data.angle = angle;
            data.scale = scale;
            data.offset[0] = offset[0];
            data.offset[1] = offset[1];
        }
        break;
    }
    case 1006: {
        const auto &p = static_cast<const CELHslAdjustParams &>(*base);
        // Each row holds seven numbers: 0 to 3 are the range limits, 4 the hue, 5 the saturation
        // and 6 the lightness. Row 0 is the master setting and rows 1 to 6 the single hue ranges.
        // A missing row reads as seven zeros.
        auto range = [&p](int i) { return p.rangeData.value(i, QVector<double>(7, 0.0)); };
        data.colorize = p.colorize;
        const QVector<double> colorize = p.colorizeData;
        data.colorizeHue = qint16(colorize.value(4));
        data.colorizeSaturation = qint16(colorize.value(5));
        data.colorizeLightness = qint16(colorize.value(6));
        const QVector<double> master = range(0);
        data.masterHue = qint16(master.value(4));
        data.masterSaturation = qint16(master.value(5));
        data.masterLightness = qint16(master.value(6));
        for (int i = 0; i < 6; ++i) {
            // Shifted by one because row 0 is the master: hueRanges[0] comes from row 1 and
            // hueRanges[5] from row 6.
            const QVector<double> r = range(i + 1);
            ZO_HueRange &out = data.hueRanges[i];
            for (int k = 0; k < 4; ++k)
                out.limits[k] = qint16(r.value(k));
            out.hue = qint16(r.value(4));
            out.saturation = qint16(r.value(5));
            out.lightness = qint16(r.value(6));
        }
        break;
    }
    case 1008: {
        const auto &p = static_cast<const CELPatternParams &>(*base);
        // Rounds the value to single precision before it is stored as a double, so 0.1 becomes
        // about 0.1000000015.
        data.patternScale = double(float(p.scale));
        data.patternAngle = double(float(p.angle));
        ZO_Pattern pattern = makePattern(p.textureFile);
        const QImage image = object->getImageByName(QStringLiteral("effect_layer_patt_image"));
        if (!image.isNull()) {
            pattern.image = QImageEx(image);
            m_saver->addPattern(pattern);
        }
        // Stored after the picture is set, so the layer's copy holds the image too. Without a
        // picture the layer keeps a pattern with a name and identifier but no image.
        data.pattern = pattern;
        break;
    }
    case 1010:
        data.posterizeLevels = static_cast<const CELPosterizeParams &>(*base).level;
        break;
    case 1011:
        data.thresholdLevel = static_cast<const CELThresholdParams &>(*base).level;
        break;
    case 1012: {
        const auto &p = static_cast<const CELSaturationParams &>(*base);
        // The conversion to int cuts towards zero and does not round: 12.9 becomes 12 and -12.9
        // becomes -12.
        data.vibrance = int(p.vibrance);
        data.saturation = int(p.saturation);
        break;
    }
    case 1013: {
        const auto &p = static_cast<const CELExposureParams &>(*base);
        data.exposure[0] = double(float(p.exposure));
        data.exposure[2] = double(float(p.gamma));
        break;
    }
    case 1014: {
        const auto &p = static_cast<const CELSelectiveColorParams &>(*base);
        data.selectiveAbsolute = p.absolute == 1;
        // Nine colour groups with four inks each. A list shorter than nine gives 0, meaning no
        // change, for the missing groups.
        for (int i = 0; i < 9; ++i) {
            data.selCyan[i] = qint16(p.colorC.value(i));
            data.selMagenta[i] = qint16(p.colorM.value(i));
            data.selYellow[i] = qint16(p.colorY.value(i));
            data.selBlack[i] = qint16(p.colorK.value(i));
        }
        break;
    }
    case 1016: {
        const auto &p = static_cast<const CELBlackWhiteParams &>(*base);
        const double weights[6] = {p.red, p.yellow, p.green, p.cyan, p.black, p.magenta};
        for (int i = 0; i < 6; ++i)
            data.bwWeights[i] = int(weights[i]);
        break;
    }
    default:
        break;
    }
}

// Rebuilds the object's whole style on the record. Drop shadow, colour overlay, gradient overlay
// and stroke get one entry marked not present when the style has none. The effects that exist once
// are appended with present taken from their has-flag. The record must already exist, and a style
// that does not parse leaves the layer without one.
void CPsdSaveHelper::writeLayerStyle(CKVRootObject *object, PSDLayerRecord *record)
{
    if (!object || !record)
        return;
    const QString text = object->getOtherParams(QStringLiteral("layerStyleData")).toString();
    if (text.isEmpty())
        return;
    CLSLayerStyleAllParams style;
    if (!style.jsonToParams(text)) {
        writeLog(QStringLiteral("PSD export: the layer style of \"%1\" does not parse; the layer is written without it")
                     .arg(record->name));
        return;
    }
    record->addLayerStyle();
    psd_layer_effects *fx = record->layerStyle();
    if (!fx)
        return;
    fx->present = true;
    // Collects the result of the gradients handled before the inner glow, so the decision to drop
    // the style is taken in one place further down.
    bool gradientsParse = true;

    if (style.dropShadows.isEmpty()) {
        psd_layer_effects_drop_shadow e;
        e.present = false;
        e.setCurvePoints(makeLinearContour());
        fx->dropShadows.append(e);
    }
    // qAsConst keeps the range loop from detaching, that is deep copying, the Qt list.
    for (const CLSDropShadowLayerStyle &p : qAsConst(style.dropShadows)) {
        psd_layer_effects_drop_shadow e;
        setEffectBase(e, p);
        setShadowBase(e, style);
        e.color = effectColour(p.fillColor);
        e.angle = wrapAngle(p.angle);
        e.distance = p.distance;
        e.spread = p.spread;
        e.size = p.size;
        e.noise = p.noise;
        e.knockOut = true;
        fx->dropShadows.append(e);
    }
    for (const CLSInnerShadowLayerStyle &p : qAsConst(style.innerShadows)) {
        psd_layer_effects_inner_shadow e;
        setEffectBase(e, p);
        setShadowBase(e, style);
        e.color = effectColour(p.fillColor);
        e.angle = wrapAngle(p.angle);
        e.distance = p.distance;
        // The inner shadow's choke is stored by the program under the same name as the drop
        // shadow's spread.
        e.choke = p.spread;
        e.size = p.size;
        e.noise = p.noise;
        fx->innerShadows.append(e);
    }
    {
        const CLSOuterGrowLayerStyle &p = style.outerGrow;
        psd_layer_effects_outer_glow e;
        setEffectBase(e, p);
        setShadowBase(e, style);
        // Must follow setEffectBase, which sets present to true without condition.
        e.present = style.hasOuterGrow;
        e.color = effectColour(p.fillColor);
        e.fillType = fillTypeOf(p.fillType);
        // makeGradient stands left of the && so that it runs even after an earlier gradient has
        // failed. The gradient is parsed even if the glow is not present, so bad stops there also
        // drop the style.
        gradientsParse = makeGradient(e.gradient, p.gradient.stops) && gradientsParse;
        e.technique = p.technique;
        e.spread = p.spread;
        e.size = p.size;
        e.noise = p.noise;
        e.range = 50;
        e.jitter = 0;
        fx->outerGlows.append(e);
    }
    if (style.colorOverlays.isEmpty()) {
        psd_layer_effects_color_overlay e;
        e.present = false;
        fx->colorOverlays.append(e);
    }
    for (const CLSColorOverlayLayerStyle &p : qAsConst(style.colorOverlays)) {
        psd_layer_effects_color_overlay e;
        setEffectBase(e, p);
        e.color = effectColour(p.fillColor);
        fx->colorOverlays.append(e);
    }
    // Serves both gradient overlays and gradient strokes. The values start at 0 on each call, so a
    // gradient type outside 0 to 2 ends up with angle 0, offset 0 and scale 10.
    auto gradientGeometry = [](auto &e, const CLSGradientParams &g) {
        int angle = 0;
        int scale = 0;
        int offset[2] = {0, 0};
        computeGradientGeometry(g.type, angle, scale, g.beginPos, g.endPos, offset);
        e.angle = angle;
        e.scale = scale;
        e.setGradientOffset(QPointF(offset[0], offset[1]));
        e.alignWithLayer = true;
        e.reverse = false;
        e.dither = false;
    };
    if (style.gradientOverlays.isEmpty()) {
        psd_layer_effects_gradient_overlay e;
        e.present = false;
        // The empty text selects the default gradient, so even the entry marked not present
        // carries a gradient.
        gradientsParse = makeGradient(e.gradient, QString()) && gradientsParse;
        fx->gradientOverlays.append(e);
    }
    for (const CLSGradientOverlayLayerStyle &p : qAsConst(style.gradientOverlays)) {
        psd_layer_effects_gradient_overlay e;
        setEffectBase(e, p);
        gradientsParse = makeGradient(e.gradient, p.gradient.stops) && gradientsParse;
        e.style = p.gradient.type;
        gradientGeometry(e, p.gradient);
        e.method = 0;
        fx->gradientOverlays.append(e);
    }
    {
        const CLSPatternOverlayLayerStyle &p = style.pattern;
        psd_layer_effects_pattern_overlay e;
        setEffectBase(e, p);
        e.present = style.hasPattern;
        e.setPattern(texturePattern(m_saver, object, p.textureFile, "patternoverlay_textureinfo"));
        e.angle = wrapAngle(p.angle);
        e.scale = p.scale;
        e.linkWithLayer = true;
        fx->patternOverlays.append(e);
    }
    if (style.strokes.isEmpty()) {
        psd_layer_effects_stroke e;
        e.present = false;
        fx->strokes.append(e);
    }
    for (const CLSBorderLayerStyle &p : qAsConst(style.strokes)) {
        psd_layer_effects_stroke e;
        setEffectBase(e, p);
        e.position = p.style;
        e.fillType = fillTypeOf(p.fillType);
        e.color = effectColour(p.fillColor);
        e.size = p.size;
        // The colour above is set for all fills; gradient or pattern fields are added just for
        // their own fill type. Program fill type 3 also arrives here as 2.
        if (e.fillType == 1) {
            gradientsParse = makeGradient(e.gradient, p.gradient.stops) && gradientsParse;
            e.gradientStyle = p.gradient.type;
            gradientGeometry(e, p.gradient);
        } else if (e.fillType == 2) {
            e.setPattern(texturePattern(m_saver, object, p.textureFile, "border_textureinfo"));
            e.scale = p.scale;
            e.angle = p.angle;
            e.linkWithLayer = true;
        }
        e.overprint = 0;
        fx->strokes.append(e);
    }
    // Declared outside the block because it is appended after the gradient check, which needs its
    // gradient as well.
    psd_layer_effects_inner_glow inner;
    {
        const CLSInnerGrowLayerStyle &p = style.innerGrow;
        setEffectBase(inner, p);
        setShadowBase(inner, style);
        inner.present = style.hasInnerGrow;
        inner.color = effectColour(p.fillColor);
        inner.fillType = fillTypeOf(p.fillType);
        // 0 stays 0 and all other values become 1, so the field holds one of two states.
        inner.source = p.source == 0 ? 0 : 1;
        inner.choke = p.spread;
        inner.size = p.size;
        inner.noise = p.noise;
        inner.technique = 0;
        inner.range = 12;
        inner.jitter = 6;
        inner.antiAliased = true;
    }
    const bool innerParses = makeGradient(inner.gradient, style.innerGrow.gradient.stops);
    // One broken gradient removes the whole style, while the layer itself stays. The return has to
    // follow at once, because fx belongs to the style that has just been deleted.
    if (!gradientsParse || !innerParses) {
        writeLog(QStringLiteral("PSD export: a gradient of the layer style of \"%1\" does not parse; the style is left out")
                     .arg(record->name));
        record->deleteLayerStyle();
        return;
    }
    fx->innerGlows.append(inner);
    {
        const CLSBevelLayerStyle &p = style.bevel;
        psd_layer_effects_bevel_emboss e;
        e.present = style.hasBevel;
        // setEffectBase does not suit the bevel, which has separate blend modes, colours and
        // opacities for highlight and shadow, so enabled and present are set by hand.
        e.enabled = p.enable;
        e.setHighlightBlendMode(blendModeToEffectKey(p.highlightBlendMode));
        e.highlightColor = effectColour(p.highlightColor);
        e.highlightOpacity = p.highlightOpacity;
        e.setShadowBlendMode(blendModeToEffectKey(p.shadowBlendMode));
        e.shadowColor = effectColour(p.shadowColor);
        e.shadowOpacity = p.shadowOpacity;
        e.style = p.style;
        e.technique = p.method;
        e.depth = p.depth;
        e.direction = p.direction;
        e.altitude = p.altitude;
        e.size = p.size;
        e.angle = wrapAngle(p.angle);
        setShadowBase(e, style);
        e.soften = 0;
        e.useShape = false;
        e.useTexture = false;
        e.glossAntiAliased = false;
        fx->bevels.append(e);
    }
    {
        const CLSSatinLayerStyle &p = style.satin;
        psd_layer_effects_satin e;
        setEffectBase(e, p);
        setShadowBase(e, style);
        e.present = style.hasSatin;
        e.color = effectColour(p.fillColor);
        e.angle = wrapAngle(p.angle);
        e.distance = p.distance;
        e.size = p.size;
        e.invert = p.invert;
        // Set after setShadowBase, which turns anti-aliasing off.
        e.antiAliased = true;
        fx->satins.append(e);
    }
}
