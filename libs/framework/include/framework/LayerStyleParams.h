#pragma once

#include "framework/EffectLayerParams.h"
#include "framework/FrameworkGlobal.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// One layer-style effect: an effect record whose JSON names its kind under
// "effect_type" (1000-1009) and carries its enable key, and - all but bevel -
// "blend_mode" (a blend-mode name) and "opacity" (0-100). Colours are kept as
// the colour texts they were given ("#rrggbb" or a name).
class FRAMEWORK_EXPORT CLSLayerStyleParams : public CEffectLayerParams
{
public:
    bool enable = false;
    QString blendMode = QStringLiteral("SourceOver");
    int opacity = 100;

    // The record class of a layer-style effect type; null for other types.
    static CLSLayerStyleParams *create(int effectType);

protected:
    explicit CLSLayerStyleParams(int effectType);
    const char *typeKey() const override;
    void visitFields(ParamFields &fields) override;
    virtual const char *enableKey() const = 0;
    virtual bool hasBlendAndOpacity() const { return true; }
};

// The gradient keys shared by stroke, inner glow, gradient overlay and outer glow.
struct FRAMEWORK_EXPORT CLSGradientParams
{
    // JSON text of [{"position": 0..1, "color": colour text}, ...].
    QString stops = QStringLiteral(R"([{"position":0.2,"color":"#00ffff"},{"position":0.8,"color":"#8000ff"}])");
    int type = 0; // 0 linear, 1 radial, 2 angle
    QString action;
    QString beginPos = QStringLiteral("0,0");
    QString endPos = QStringLiteral("1,1");
    int alpha = 255;

    void visit(ParamFields &fields);
};

class FRAMEWORK_EXPORT CLSBevelLayerStyle : public CLSLayerStyleParams
{
public:
    CLSBevelLayerStyle();
    int style = 1;     // 0 outer, 1 inner, 2 emboss, 3 pillow
    int method = 0;    // 0 smooth, 1 chisel hard, 2 chisel soft
    int depth = 100;   // 1-100 %
    int direction = 0; // 0 up, 1 down
    int size = 5;
    int angle = 120;
    int altitude = 30;
    QString highlightBlendMode = QStringLiteral("Screen");
    QString highlightColor = QStringLiteral("#ffffff");
    int highlightOpacity = 75;
    QString shadowBlendMode = QStringLiteral("Multiply");
    QString shadowColor = QStringLiteral("#000000");
    int shadowOpacity = 75;

protected:
    const char *enableKey() const override { return "bevel_enable"; }
    bool hasBlendAndOpacity() const override { return false; }
    void visitFields(ParamFields &fields) override;
    void resetFields() override { *this = CLSBevelLayerStyle(); }
};

class FRAMEWORK_EXPORT CLSBorderLayerStyle : public CLSLayerStyleParams
{
public:
    CLSBorderLayerStyle();
    int size = 3;
    int style = 0;    // 0 outside, 1 inside, 2 centre
    int fillType = 0; // 0 colour, 1 gradient, 2 texture, 3 pattern
    QString fillColor = QStringLiteral("#000000");
    CLSGradientParams gradient;
    QString textureFile;
    int scale = 100;
    int angle = 0;

protected:
    const char *enableKey() const override { return "border_enable"; }
    void visitFields(ParamFields &fields) override;
    void resetFields() override { *this = CLSBorderLayerStyle(); }
};

class FRAMEWORK_EXPORT CLSInnerShadowLayerStyle : public CLSLayerStyleParams
{
public:
    CLSInnerShadowLayerStyle();
    int size = 5;
    int distance = 5;
    int spread = 0;
    QString fillColor = QStringLiteral("#000000");
    int angle = 120;
    int noise = 0;

protected:
    const char *enableKey() const override { return "innershadow_enable"; }
    void visitFields(ParamFields &fields) override;
    void resetFields() override { *this = CLSInnerShadowLayerStyle(); }
};

class FRAMEWORK_EXPORT CLSInnerGrowLayerStyle : public CLSLayerStyleParams
{
public:
    CLSInnerGrowLayerStyle();
    int noise = 0;
    int fillType = 0; // 0 colour, 1 gradient
    QString fillColor = QStringLiteral("#ffffbe");
    CLSGradientParams gradient;
    int source = 1; // 0 centre, 1 edge
    int spread = 0;
    int size = 5;

protected:
    const char *enableKey() const override { return "inner_enable"; }
    void visitFields(ParamFields &fields) override;
    void resetFields() override { *this = CLSInnerGrowLayerStyle(); }
};

class FRAMEWORK_EXPORT CLSSatinLayerStyle : public CLSLayerStyleParams
{
public:
    CLSSatinLayerStyle();
    QString fillColor = QStringLiteral("#000000");
    int angle = 19;
    int distance = 11;
    int size = 14;
    bool invert = true;

protected:
    const char *enableKey() const override { return "satin_enable"; }
    void visitFields(ParamFields &fields) override;
    void resetFields() override { *this = CLSSatinLayerStyle(); }
};

class FRAMEWORK_EXPORT CLSColorOverlayLayerStyle : public CLSLayerStyleParams
{
public:
    CLSColorOverlayLayerStyle();
    QString fillColor = QStringLiteral("#ff0000");

protected:
    const char *enableKey() const override { return "coloroverlay_enable"; }
    void visitFields(ParamFields &fields) override;
    void resetFields() override { *this = CLSColorOverlayLayerStyle(); }
};

class FRAMEWORK_EXPORT CLSGradientOverlayLayerStyle : public CLSLayerStyleParams
{
public:
    CLSGradientOverlayLayerStyle();
    CLSGradientParams gradient;

protected:
    const char *enableKey() const override { return "gradientoverlay_enable"; }
    void visitFields(ParamFields &fields) override;
    void resetFields() override { *this = CLSGradientOverlayLayerStyle(); }
};

class FRAMEWORK_EXPORT CLSPatternOverlayLayerStyle : public CLSLayerStyleParams
{
public:
    CLSPatternOverlayLayerStyle();
    QString textureFile;
    int scale = 100;
    int angle = 0;

protected:
    const char *enableKey() const override { return "patternoverlay_enable"; }
    void visitFields(ParamFields &fields) override;
    void resetFields() override { *this = CLSPatternOverlayLayerStyle(); }
};

class FRAMEWORK_EXPORT CLSOuterGrowLayerStyle : public CLSLayerStyleParams
{
public:
    CLSOuterGrowLayerStyle();
    int noise = 0;
    int fillType = 0; // 0 colour, 1 gradient
    QString fillColor = QStringLiteral("#ffffbe");
    CLSGradientParams gradient;
    int technique = 0; // 0 soft, 1 accurate
    int spread = 0;
    int size = 5;

protected:
    const char *enableKey() const override { return "outer_enable"; }
    void visitFields(ParamFields &fields) override;
    void resetFields() override { *this = CLSOuterGrowLayerStyle(); }
};

class FRAMEWORK_EXPORT CLSDropShadowLayerStyle : public CLSLayerStyleParams
{
public:
    CLSDropShadowLayerStyle();
    QString fillColor = QStringLiteral("#000000");
    int angle = 120;
    int distance = 5;
    int spread = 0;
    int size = 5;
    int noise = 0;

protected:
    const char *enableKey() const override { return "dropshadow_enable"; }
    void visitFields(ParamFields &fields) override;
    void resetFields() override { *this = CLSDropShadowLayerStyle(); }
};

// A whole layer style ("layerStyleData"). A fresh record holds the five single
// effects with their defaults and empty lists; a parsed one holds exactly what
// its text held. Unknown members are kept and written back.
class FRAMEWORK_EXPORT CLSLayerStyleAllParams
{
public:
    // Instances per list kept from a text; more are dropped.
    static constexpr int kMaxInstances = 100;

    CLSLayerStyleAllParams();

    // False, and a record without any effect, for text that is not a JSON object.
    bool jsonToParams(const QString &json);
    QString paramsToJson() const;
    // Whether any effect of the style is in force.
    bool anyEffectEnabled() const;
    // Copies the texture files the style refers to into `folder` and points the
    // style at the copies; a file the renderer does not trust is not copied.
    // False when a file could not be copied.
    bool saveImageForCopyPaste(const QString &folder);
    // Copies a texture file the user picked into `folder` (a regular file of at most
    // 64 MiB, named by its content) and points `path` at the copy; false when it
    // cannot be taken.
    static bool importPickedTexture(QString &path, const QString &folder);

    QList<CLSBorderLayerStyle> strokes;
    QList<CLSInnerShadowLayerStyle> innerShadows;
    QList<CLSColorOverlayLayerStyle> colorOverlays;
    QList<CLSGradientOverlayLayerStyle> gradientOverlays;
    QList<CLSDropShadowLayerStyle> dropShadows;

    CLSBevelLayerStyle bevel;
    CLSInnerGrowLayerStyle innerGrow;
    CLSSatinLayerStyle satin;
    CLSPatternOverlayLayerStyle pattern;
    CLSOuterGrowLayerStyle outerGrow;
    bool hasBevel = true;
    bool hasInnerGrow = true;
    bool hasSatin = true;
    bool hasPattern = true;
    bool hasOuterGrow = true;

    bool globalLightEnable = true;
    int globalLightAngle = 120;

    QJsonObject extra;
};
