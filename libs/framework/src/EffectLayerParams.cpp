/*
 * Moves effect-layer settings between typed members and JSON. A class lists its fields once in
 * visitFields, and ParamFields walks that list to read or to write. The base class does the work
 * around it: it resets the record, checks the type number, visits the fields and keeps unknown
 * keys in extra so that a later write returns them. To load text of unknown type, ask kindOf for
 * the number, pass it to create and call fromJson on the result. A failed load leaves the record
 * reset, not with its earlier values.
 */
#include "framework/EffectLayerParams.h"

#include "ParamFields.h"

#include <QJsonDocument>

#include <limits>
#include <typeinfo>

// ---------------------------------------------------------------------------
// Base

CEffectLayerParams::CEffectLayerParams(int kind) : m_kind(kind) {}

CEffectLayerParams::~CEffectLayerParams() = default;

const char *CEffectLayerParams::typeKey() const
{
    return "effecttype";
}

// The test looks at the dynamic type, so a subclass without its own override takes just the kind
// it was built with: a CELLevelParams refuses text typed ELT_CURVES.
bool CEffectLayerParams::acceptsKind(int kind) const
{
    // The plain record is how callers ask any text for its kind.
    return typeid(*this) == typeid(CEffectLayerParams) || kind == m_kind;
}

// With no fields listed here, a plain record keeps everything but the type key in extra, from
// where apply in the renderer can rebuild a typed record.
void CEffectLayerParams::visitFields(ParamFields &) {}

void CEffectLayerParams::resetFields()
{
    // Drops keys left over from an earlier read; m_kind stays as it is.
    extra = QJsonObject();
}

QJsonObject CEffectLayerParams::toJsonObject() const
{
    // Starting from extra puts the unknown keys in first, so the type and the listed fields
    // written afterwards win if a name occurs twice.
    QJsonObject json = extra;
    json.insert(QString::fromLatin1(typeKey()), m_kind);
    ParamFields fields(json, ParamFields::Write);
    // Writing only reads the members; one field list serves both directions.
    const_cast<CEffectLayerParams *>(this)->visitFields(fields);
    return json;
}

QString CEffectLayerParams::toJson() const
{
    return QString::fromUtf8(QJsonDocument(toJsonObject()).toJson(QJsonDocument::Compact));
}

// Without a type key the record keeps its present kind. With one, the value must be an integer
// that acceptsKind takes, or the read stops after the reset and before any field is visited.
bool CEffectLayerParams::fromJsonObject(const QJsonObject &json)
{
    // Saved and put back because resetFields is free to replace the whole object, as
    // CELPresetParams does.
    const int kind = m_kind;
    resetFields();
    m_kind = kind;

    const QString key = QString::fromLatin1(typeKey());
    const QJsonValue typeValue = json.value(key);
    if (!typeValue.isUndefined()) {
        int read = 0;
        if (!ParamFields::toInteger(typeValue, &read) || !acceptsKind(read))
            return false;
        // Has to be set before visitFields runs, since CELPresetParams takes its default look from
        // m_kind.
        m_kind = read;
    }
    // A working copy, because json is const while the ParamFields constructor is shared with
    // writing, which changes its object.
    QJsonObject source = json;
    ParamFields fields(source, ParamFields::Read);
    visitFields(fields);

    // What remains is the input less the type key and the keys visited above, so this must follow
    // visitFields. For a posterize record with "level" and "note", only "note" stays in extra.
    extra = json;
    extra.remove(key);
    for (const QString &known : fields.knownKeys())
        extra.remove(known);
    return true;
}

bool CEffectLayerParams::fromJson(const QString &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    // Malformed text and text whose root is no object, such as an array, end in the same state as
    // a refused type: fields reset, kind kept.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        const int kind = m_kind;
        resetFields();
        m_kind = kind;
        return false;
    }
    return fromJsonObject(doc.object());
}

// The probe is a plain record, which acceptsKind lets take any integer kind. Text that cannot be
// read gives 0.
int CEffectLayerParams::kindOf(const QString &json)
{
    CEffectLayerParams probe;
    return probe.fromJson(json) ? probe.effectType() : 0;
}

// The caller owns the result. An unknown kind gives nullptr, so check before use; kind 0 gives the
// plain record.
CEffectLayerParams *CEffectLayerParams::create(int kind)
{
    switch (kind) {
    case 0: return new CEffectLayerParams;
    case ELT_LEVELS: return new CELLevelParams;
    case ELT_BRIGHTNESS_CONTRAST: return new CELBrightContrastParams;
    case ELT_COLOR_BALANCE: return new CELColorBalanceParams;
    case ELT_CURVES: return new CELCurveParams;
    case ELT_COLOR_FILL: return new CELPureColorParams;
    case ELT_GRADIENT_FILL: return new CELGradiantColorParams;
    case ELT_HUE_SATURATION: return new CELHslAdjustParams;
    case ELT_INVERT: return new CELReverseParams;
    case ELT_PATTERN_FILL: return new CELPatternParams;
    case ELT_EQUALIZE: return new CELEqualizeParams;
    case ELT_POSTERIZE: return new CELPosterizeParams;
    case ELT_THRESHOLD: return new CELThresholdParams;
    case ELT_VIBRANCE: return new CELSaturationParams;
    case ELT_EXPOSURE: return new CELExposureParams;
    case ELT_SELECTIVE_COLOR: return new CELSelectiveColorParams;
    case ELT_SHADOW_HIGHLIGHT: return new CELShadowHighlightParams;
    case ELT_BLACK_WHITE: return new CELBlackWhiteParams;
    case CELSnowFilterParams::Kind: return new CELSnowFilterParams;
    case CELControlTransformParams::Kind: return new CELControlTransformParams;
    default:
        // One class serves the whole preset range, so the kind is passed on to tell the looks
        // apart.
        if (kind >= ELT_PRESET_FIRST && kind <= ELT_PRESET_LAST)
            return new CELPresetParams(kind);
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// Kinds

CELLevelParams::CELLevelParams()
    : CEffectLayerParams(ELT_LEVELS), gamma(5, 1.0), lowInput(5, 0), highInput(5, 255), lowOutput(5, 0),
      highOutput(5, 255)
{
}

// The renderer uses entry 0 of these lists for the composite and entries 1 to 3 for red, green and
// blue. The constructor's defaults, 0 to 255 with gamma 1, describe an unchanged tone range.
void CELLevelParams::visitFields(ParamFields &f)
{
    f.boolean("clamp_input", clampInput);
    f.boolean("clamp_output", clampOutput);
    f.numbers("gamma", gamma, 0.01, 9.99);
    f.integers("low_input", lowInput, 0, 255);
    f.integers("high_input", highInput, 0, 255);
    f.integers("low_output", lowOutput, 0, 255);
    f.integers("high_output", highOutput, 0, 255);
}

CELBrightContrastParams::CELBrightContrastParams() : CEffectLayerParams(ELT_BRIGHTNESS_CONTRAST) {}

void CELBrightContrastParams::visitFields(ParamFields &f)
{
    f.number("bright", bright, -127, 127);
    f.number("contrast", contrast, -127, 127);
}

CELColorBalanceParams::CELColorBalanceParams() : CEffectLayerParams(ELT_COLOR_BALANCE) {}

void CELColorBalanceParams::visitFields(ParamFields &f)
{
    f.integer("cyan_shadows", cyanShadows, -100, 100);
    f.integer("cyan_midtones", cyanMidtones, -100, 100);
    f.integer("cyan_highlights", cyanHighlights, -100, 100);
    f.integer("magenta_shadows", magentaShadows, -100, 100);
    f.integer("magenta_midtones", magentaMidtones, -100, 100);
    f.integer("magenta_highlights", magentaHighlights, -100, 100);
    f.integer("yellow_shadows", yellowShadows, -100, 100);
    f.integer("yellow_midtones", yellowMidtones, -100, 100);
    f.integer("yellow_highlights", yellowHighlights, -100, 100);
    f.boolean("preserve_luminosity", preserveLuminosity);
}

CELCurveParams::CELCurveParams() : CEffectLayerParams(ELT_CURVES)
{
    // Every channel starts as the straight line from (0, 0) to (255, 255). The renderer reads
    // channel 0 as the composite and 1 to 3 as red, green and blue.
    for (int i = 0; i < kChannels; ++i)
        keyNodes.append({QPoint(0, 0), QPoint(255, 255)});
}

void CELCurveParams::visitFields(ParamFields &f)
{
    f.curves("curves", keyNodes);
}

CELPureColorParams::CELPureColorParams() : CEffectLayerParams(ELT_COLOR_FILL) {}

void CELPureColorParams::visitFields(ParamFields &f)
{
    f.argbHex("color", color);
}

CELGradiantColorParams::CELGradiantColorParams() : CEffectLayerParams(ELT_GRADIENT_FILL) {}

void CELGradiantColorParams::visitFields(ParamFields &f)
{
    f.integer("angle", angle, -360, 360);
    f.integer("scale", scale, 1, 1000);
    f.integer("opacity", opacity, 0, 100);
    f.integer("style", style, 0, 10);
    f.object("colorInfos", colorInfos);
}

// In each list of seven, entries 0 to 3 are hue limits in degrees and entries 4, 5 and 6 are hue,
// saturation and lightness. The band 315, 345, 15, 45 runs across 0 degrees.
CELHslAdjustParams::CELHslAdjustParams()
    : CEffectLayerParams(ELT_HUE_SATURATION), colorizeData({0, 0, 360, 360, 0, 25, 0})
{
    // Left and right fall-off ranges of the whole picture and the six colour bands.
    rangeData = {{0, 0, 360, 360, 0, 0, 0},     {315, 345, 15, 45, 0, 0, 0},   {15, 45, 75, 105, 0, 0, 0},
                 {75, 105, 135, 165, 0, 0, 0},  {135, 165, 195, 225, 0, 0, 0}, {195, 225, 255, 285, 0, 0, 0},
                 {255, 285, 315, 345, 0, 0, 0}};
}

void CELHslAdjustParams::visitFields(ParamFields &f)
{
    static const char *const keys[kRanges] = {"param_data_0", "param_data_1", "param_data_2", "param_data_3",
                                              "param_data_4", "param_data_5", "param_data_6"};
    f.boolean("colorize", colorize);
    // One range covers the whole list, so it has to be wide enough for the degrees, not just the
    // percentages.
    f.numbers("param_data_colorize", colorizeData, -360, 360);
    // Both limits are needed: keys has kRanges names, and rangeData may be shorter than that.
    for (int i = 0; i < kRanges && i < rangeData.size(); ++i)
        f.numbers(keys[i], rangeData[i], -360, 360);
}

CELReverseParams::CELReverseParams() : CEffectLayerParams(ELT_INVERT) {}

CELPatternParams::CELPatternParams() : CEffectLayerParams(ELT_PATTERN_FILL) {}

void CELPatternParams::visitFields(ParamFields &f)
{
    f.integer("textureid", textureId, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    f.integer("angle", angle, 0, 360);
    f.integer("scale", scale, 10, 150);
    f.text("texturefile", textureFile);
    f.value("textureInfo", textureInfo);
}

CELEqualizeParams::CELEqualizeParams() : CEffectLayerParams(ELT_EQUALIZE) {}

CELPosterizeParams::CELPosterizeParams() : CEffectLayerParams(ELT_POSTERIZE) {}

void CELPosterizeParams::visitFields(ParamFields &f)
{
    // Two is the least that works, because posterizeLut divides by the level count minus one.
    f.integer("level", level, 2, 255);
}

CELThresholdParams::CELThresholdParams() : CEffectLayerParams(ELT_THRESHOLD) {}

void CELThresholdParams::visitFields(ParamFields &f)
{
    // At 0 every pixel would reach the threshold and turn white.
    f.integer("level", level, 1, 255);
}

CELSaturationParams::CELSaturationParams() : CEffectLayerParams(ELT_VIBRANCE) {}

void CELSaturationParams::visitFields(ParamFields &f)
{
    f.number("vibrance", vibrance, -100, 100);
    f.number("saturation", saturation, -100, 100);
}

CELExposureParams::CELExposureParams() : CEffectLayerParams(ELT_EXPOSURE) {}

void CELExposureParams::visitFields(ParamFields &f)
{
    f.number("exposure", exposure, -20, 20);
    // The lower limit stays above zero because exposureLut divides by gamma.
    f.number("gamma", gamma, 0.01, 9.99);
}

CELSelectiveColorParams::CELSelectiveColorParams()
    : CEffectLayerParams(ELT_SELECTIVE_COLOR), colorC(kRanges, 0.0), colorM(kRanges, 0.0), colorY(kRanges, 0.0),
      colorK(kRanges, 0.0)
{
}

// The position in a list names the colour range: 0 to 5 are reds, yellows, greens, cyans, blues
// and magentas, then 6 whites, 7 neutrals and 8 blacks.
void CELSelectiveColorParams::visitFields(ParamFields &f)
{
    f.integer("id", id, 0, kRanges - 1);
    f.numbers("color_c", colorC, -100, 100);
    f.numbers("color_m", colorM, -100, 100);
    f.numbers("color_y", colorY, -100, 100);
    f.numbers("color_k", colorK, -100, 100);
    f.integer("absolute", absolute, 0, 1);
}

CELShadowHighlightParams::CELShadowHighlightParams() : CEffectLayerParams(ELT_SHADOW_HIGHLIGHT) {}

// The keys applyShadowHighlight reads, such as "shadow_amount", are not listed here. They travel
// in extra and reach it through toJsonObject.
void CELShadowHighlightParams::visitFields(ParamFields &f)
{
    f.number("shadow", shadow, -100, 100);
    f.number("highlight", highlight, -100, 100);
}

CELBlackWhiteParams::CELBlackWhiteParams() : CEffectLayerParams(ELT_BLACK_WHITE) {}

void CELBlackWhiteParams::visitFields(ParamFields &f)
{
    f.number("red", red, -200, 300);
    f.number("yellow", yellow, -200, 300);
    f.number("green", green, -200, 300);
    f.number("cyan", cyan, -200, 300);
    // applyBlackWhite uses this value as the weight of blue.
    f.number("black", black, -200, 300);
    f.number("magenta", magenta, -200, 300);
}

CELPresetParams::CELPresetParams(int kind) : CEffectLayerParams(kind), preset(kind) {}

// Any kind of the preset range is taken, so an existing record can be reloaded with another look.
bool CELPresetParams::acceptsKind(int kind) const
{
    return kind >= ELT_PRESET_FIRST && kind <= ELT_PRESET_LAST;
}

void CELPresetParams::visitFields(ParamFields &f)
{
    if (f.reading())
        preset = m_kind; // a text without "preset" means the look of its kind
    f.integer("preset", preset, ELT_PRESET_FIRST, ELT_PRESET_LAST);
}

// Assigning a fresh object also clears extra; passing m_kind keeps the look.
void CELPresetParams::resetFields()
{
    *this = CELPresetParams(m_kind);
}

CELSnowFilterParams::CELSnowFilterParams(const QString &file) : CEffectLayerParams(Kind), file(file) {}

void CELSnowFilterParams::visitFields(ParamFields &f)
{
    f.text("file", file);
}

CELControlTransformParams::CELControlTransformParams() : CEffectLayerParams(Kind) {}

CELControlTransformParams::CELControlTransformParams(const QList<QPointF> &points, const QList<QPointF> &snapshot,
                                                     bool mode)
    : CEffectLayerParams(Kind), points(points), snapshot(snapshot), mode(mode)
{
}

void CELControlTransformParams::visitFields(ParamFields &f)
{
    f.points("points", points);
    f.points("snapshot", snapshot);
    f.boolean("mode", mode);
}
