#pragma once

#include "framework/FrameworkGlobal.h"
#include "framework/ObjectTypes.h"

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QVector>

class ParamFields;

// Parameters of one effect-layer kind (adjustments, fills, preset filters) as
// a JSON object holding "effecttype". Value types, usable on any thread.
//
// fromJson starts from the kind's defaults, reads the known keys (leniently:
// numbers written as text are accepted, values are clamped to their ranges)
// and keeps every unknown key, which toJson writes back unchanged. Malformed
// text, or text of another kind, answers false and leaves the defaults.
class FRAMEWORK_EXPORT CEffectLayerParams
{
public:
    explicit CEffectLayerParams(int kind = 0);
    CEffectLayerParams(const CEffectLayerParams &) = default;
    CEffectLayerParams &operator=(const CEffectLayerParams &) = default;
    virtual ~CEffectLayerParams();

    int effectType() const { return m_kind; }

    virtual QString toJson() const;
    // A record of kind 0 accepts any kind and keeps all other keys as they are.
    virtual bool fromJson(const QString &json);

    QJsonObject toJsonObject() const;
    bool fromJsonObject(const QJsonObject &json);

    // Owning factory: the record class of `kind` (0 gives the plain record);
    // null for a kind without one.
    static CEffectLayerParams *create(int kind);
    // The "effecttype" of a text, 0 when it has none or is not JSON.
    static int kindOf(const QString &json);

    // Keys the record does not know, kept for writing back.
    QJsonObject extra;

protected:
    // The member naming the kind in this record's JSON.
    virtual const char *typeKey() const;
    virtual bool acceptsKind(int kind) const;
    // Reads (or writes) each known key through `fields`.
    virtual void visitFields(ParamFields &fields);
    // Back to the class defaults (kind and extra included).
    virtual void resetFields();

    int m_kind = 0;
};

class FRAMEWORK_EXPORT CELLevelParams : public CEffectLayerParams
{
public:
    CELLevelParams();
    bool clampInput = false;
    bool clampOutput = false;
    // Index 0 composite, 1-3 the colour channels, 4 black (CMYK).
    QVector<double> gamma;   // 0.01-9.99, neutral 1.0
    QVector<int> lowInput;   // neutral 0
    QVector<int> highInput;  // neutral 255
    QVector<int> lowOutput;  // neutral 0
    QVector<int> highOutput; // neutral 255

protected:
    void visitFields(ParamFields &fields) override;
    void resetFields() override { *this = CELLevelParams(); }
};

class FRAMEWORK_EXPORT CELBrightContrastParams : public CEffectLayerParams
{
public:
    CELBrightContrastParams();
    double bright = 0.0;   // -127..127
    double contrast = 0.0; // -127..127

protected:
    void visitFields(ParamFields &fields) override;
    void resetFields() override { *this = CELBrightContrastParams(); }
};

class FRAMEWORK_EXPORT CELColorBalanceParams : public CEffectLayerParams
{
public:
    CELColorBalanceParams();
    int cyanShadows = 0, cyanMidtones = 0, cyanHighlights = 0;
    int magentaShadows = 0, magentaMidtones = 0, magentaHighlights = 0;
    int yellowShadows = 0, yellowMidtones = 0, yellowHighlights = 0;
    bool preserveLuminosity = true;

protected:
    void visitFields(ParamFields &fields) override;
    void resetFields() override { *this = CELColorBalanceParams(); }
};

class FRAMEWORK_EXPORT CELCurveParams : public CEffectLayerParams
{
public:
    static constexpr int kChannels = 5;
    CELCurveParams();
    // Model points per channel (composite, C1-C3, K); identity [[0,0],[255,255]].
    QList<QList<QPoint>> keyNodes;

protected:
    void visitFields(ParamFields &fields) override;
    void resetFields() override { *this = CELCurveParams(); }
};

class FRAMEWORK_EXPORT CELPureColorParams : public CEffectLayerParams
{
public:
    CELPureColorParams();
    QColor color{0, 0, 0}; // "color": AARRGGBB without "#"

protected:
    void visitFields(ParamFields &fields) override;
    void resetFields() override { *this = CELPureColorParams(); }
};

class FRAMEWORK_EXPORT CELGradiantColorParams : public CEffectLayerParams
{
public:
    CELGradiantColorParams();
    int angle = 0;
    int scale = 100;
    int opacity = 100;
    int style = 0;
    // {"stops", "type", "beginPos", "endPos", "alpha"}; empty = start from scratch.
    QJsonObject colorInfos;

protected:
    void visitFields(ParamFields &fields) override;
    void resetFields() override { *this = CELGradiantColorParams(); }
};

class FRAMEWORK_EXPORT CELHslAdjustParams : public CEffectLayerParams
{
public:
    static constexpr int kRanges = 7; // whole picture, red, yellow, green, cyan, blue, magenta
    CELHslAdjustParams();
    bool colorize = false;
    // Each: left range min, left max, right min, right max, hue, saturation, lightness.
    QVector<double> colorizeData;      // "param_data_colorize"
    QVector<QVector<double>> rangeData; // "param_data_0" .. "param_data_6"

protected:
    void visitFields(ParamFields &fields) override;
    void resetFields() override { *this = CELHslAdjustParams(); }
};

class FRAMEWORK_EXPORT CELReverseParams : public CEffectLayerParams
{
public:
    CELReverseParams();

protected:
    void resetFields() override { *this = CELReverseParams(); }
};

class FRAMEWORK_EXPORT CELPatternParams : public CEffectLayerParams
{
public:
    CELPatternParams();
    int textureId = 0; // 0 a texture, otherwise a picture pattern
    int angle = 0;     // 0-360
    int scale = 100;   // 10-150
    QString textureFile;
    QJsonValue textureInfo; // kept as given; undefined = not written

protected:
    void visitFields(ParamFields &fields) override;
    void resetFields() override { *this = CELPatternParams(); }
};

class FRAMEWORK_EXPORT CELEqualizeParams : public CEffectLayerParams
{
public:
    CELEqualizeParams();

protected:
    void resetFields() override { *this = CELEqualizeParams(); }
};

class FRAMEWORK_EXPORT CELPosterizeParams : public CEffectLayerParams
{
public:
    CELPosterizeParams();
    int level = 4; // 2-255

protected:
    void visitFields(ParamFields &fields) override;
    void resetFields() override { *this = CELPosterizeParams(); }
};

class FRAMEWORK_EXPORT CELThresholdParams : public CEffectLayerParams
{
public:
    CELThresholdParams();
    int level = 128; // 1-255

protected:
    void visitFields(ParamFields &fields) override;
    void resetFields() override { *this = CELThresholdParams(); }
};

class FRAMEWORK_EXPORT CELSaturationParams : public CEffectLayerParams
{
public:
    CELSaturationParams();
    double vibrance = 0.0;   // -100..100
    double saturation = 0.0; // -100..100

protected:
    void visitFields(ParamFields &fields) override;
    void resetFields() override { *this = CELSaturationParams(); }
};

class FRAMEWORK_EXPORT CELExposureParams : public CEffectLayerParams
{
public:
    CELExposureParams();
    double exposure = 0.0; // -20..20
    double gamma = 1.0;    // 0.01-9.99

protected:
    void visitFields(ParamFields &fields) override;
    void resetFields() override { *this = CELExposureParams(); }
};

class FRAMEWORK_EXPORT CELSelectiveColorParams : public CEffectLayerParams
{
public:
    static constexpr int kRanges = 9; // red, yellow, green, cyan, blue, magenta, white, neutral, black
    CELSelectiveColorParams();
    int id = 0;
    QVector<double> colorC, colorM, colorY, colorK; // -100..100 per range
    int absolute = 0; // 0 relative, 1 absolute

protected:
    void visitFields(ParamFields &fields) override;
    void resetFields() override { *this = CELSelectiveColorParams(); }
};

class FRAMEWORK_EXPORT CELShadowHighlightParams : public CEffectLayerParams
{
public:
    CELShadowHighlightParams();
    double shadow = 0.0;
    double highlight = 0.0;

protected:
    void visitFields(ParamFields &fields) override;
    void resetFields() override { *this = CELShadowHighlightParams(); }
};

class FRAMEWORK_EXPORT CELBlackWhiteParams : public CEffectLayerParams
{
public:
    CELBlackWhiteParams();
    // -200..300; the blue weight is stored under "black".
    double red = 40, yellow = 60, green = 40, cyan = 60, black = 20, magenta = 80;

protected:
    void visitFields(ParamFields &fields) override;
    void resetFields() override { *this = CELBlackWhiteParams(); }
};

// One-click picture looks, kinds 2000-2011.
class FRAMEWORK_EXPORT CELPresetParams : public CEffectLayerParams
{
public:
    explicit CELPresetParams(int kind = ELT_PRESET_FIRST);
    int preset = ELT_PRESET_FIRST; // the look, equal to the kind

protected:
    bool acceptsKind(int kind) const override;
    void visitFields(ParamFields &fields) override;
    void resetFields() override;
};

class FRAMEWORK_EXPORT CELSnowFilterParams : public CEffectLayerParams
{
public:
    static constexpr int Kind = 2100;
    explicit CELSnowFilterParams(const QString &file = QString());
    QString file;

protected:
    void visitFields(ParamFields &fields) override;
    void resetFields() override { *this = CELSnowFilterParams(); }
};

class FRAMEWORK_EXPORT CELControlTransformParams : public CEffectLayerParams
{
public:
    static constexpr int Kind = 2101;
    CELControlTransformParams();
    CELControlTransformParams(const QList<QPointF> &points, const QList<QPointF> &snapshot, bool mode);
    QList<QPointF> points;
    QList<QPointF> snapshot;
    bool mode = false;

protected:
    void visitFields(ParamFields &fields) override;
    void resetFields() override { *this = CELControlTransformParams(); }
};
