#pragma once

#include "zopsdutil/ZoPsdUtilGlobal.h"

#include "qimageex/QImageEx.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <QVector>

// Gradients of layer effects and fill layers. Locations run 0-1 (stored
// times 4096), opacity and midpoints in percent.
struct ZO_ColorStop
{
    QColor color;
    double midpoint = 50;
    double location = 0;
};

struct ZO_OpacityStop
{
    double opacity = 100;
    double midpoint = 50;
    double location = 0;
};

struct ZOPSDUTIL_EXPORT ZO_Gradient
{
    quint8 flag = 0;
    double smoothness = 100.0;
    QString name = QStringLiteral("Custom");
    QList<ZO_ColorStop> colorStops;
    QList<ZO_OpacityStop> opacityStops;

    // Reads the program's "gradient_stops" text: a JSON array of
    // {"position": 0-1, "color": "#aarrggbb"}. Each element gives a colour
    // stop and an opacity stop at its position; a colour of fewer than eight
    // hex digits is taken as opaque ("#ff0000" is opaque red). False, with
    // the stops left as they were, when the text is not an array.
    bool parseGradientStops(const QString &json);
};

// A pattern of the document ('Patt'); identifier links effects and fills to it.
struct ZO_Pattern
{
    QString name;
    QString identifier;
    QImageEx image;    // 8-bit, converted to RGB; null for a reference only
    int colorMode = 3; // as stored: 1 grey, 2 indexed, 3 RGB, 4 CMYK
    QString source;    // the program's texture text, not written to the file
    QVector<QRgb> palette;           // indexed patterns
    QList<QByteArray> extraChannels; // channels past colour and alpha (empty for RGB)
};

// A point of an effect's contour, 0-255 on both axes.
struct psd_curve_point
{
    quint8 x = 0;
    quint8 y = 0;
    bool corner = false;
};

// Layer effects. Sizes and distances in pixels, angles in degrees, opacity,
// spread, choke, noise, range and jitter in percent; blend modes as the
// effect keys ("Nrml", "Mltp", ...).
struct ZOPSDUTIL_EXPORT psd_layer_effects_base
{
    bool present = true;
    bool enabled = true;
    QString blendModeKey = QStringLiteral("Nrml");
    double opacity = 75;
    void setBlendMode(const QString &effectKey) { blendModeKey = effectKey; }
};

struct ZOPSDUTIL_EXPORT psd_layer_effects_shadow_base : psd_layer_effects_base
{
    QColor color = QColor(0, 0, 0);
    bool useGlobalLight = true;
    double angle = 120;
    double distance = 5;
    double size = 5;
    double noise = 0;
    bool antiAliased = false;
    QList<psd_curve_point> contour;
    void setCurvePoints(const QList<psd_curve_point> &points) { contour = points; }
};

struct psd_layer_effects_drop_shadow : psd_layer_effects_shadow_base
{
    double spread = 0;
    bool knockOut = true;
};

struct psd_layer_effects_inner_shadow : psd_layer_effects_shadow_base
{
    double choke = 0;
};

struct psd_layer_effects_outer_glow : psd_layer_effects_shadow_base
{
    int fillType = 0; // 0 colour, 1 gradient
    ZO_Gradient gradient;
    int technique = 0; // 0 softer, 1 precise
    double spread = 0;
    double range = 50;
    double jitter = 0;
};

struct psd_layer_effects_inner_glow : psd_layer_effects_shadow_base
{
    int fillType = 0;
    ZO_Gradient gradient;
    int technique = 0;
    int source = 1; // 0 centre, 1 edge
    double choke = 0;
    double range = 50;
    double jitter = 0;
};

struct psd_layer_effects_color_overlay : psd_layer_effects_base
{
    QColor color = QColor(255, 0, 0);
};

struct ZOPSDUTIL_EXPORT psd_layer_effects_gradient_overlay : psd_layer_effects_base
{
    ZO_Gradient gradient;
    int style = 0; // 0 linear, 1 radial, 2 angle, 3 reflected, 4 diamond
    double angle = 90;
    double scale = 100;
    QPointF offset; // percent
    bool alignWithLayer = true;
    bool reverse = false;
    bool dither = false;
    int method = 0;
    void setGradientOffset(const QPointF &value) { offset = value; }
};

struct psd_layer_effects_pattern_overlay : psd_layer_effects_base
{
    ZO_Pattern pattern;
    double angle = 0;
    double scale = 100;
    bool linkWithLayer = true;
    void setPattern(const ZO_Pattern &value) { pattern = value; }
};

struct psd_layer_effects_stroke : psd_layer_effects_base
{
    int position = 0; // 0 outside, 1 inside, 2 centre
    int fillType = 0; // 0 colour, 1 gradient, 2 pattern
    QColor color = QColor(0, 0, 0);
    double size = 3;
    ZO_Gradient gradient;
    int gradientStyle = 0;
    double angle = 90;
    double scale = 100;
    QPointF offset;
    bool alignWithLayer = true;
    bool reverse = false;
    bool dither = false;
    ZO_Pattern pattern;
    bool linkWithLayer = true;
    int overprint = 0;
    void setGradientOffset(const QPointF &value) { offset = value; }
    void setPattern(const ZO_Pattern &value) { pattern = value; }
};

struct psd_layer_effects_bevel_emboss : psd_layer_effects_shadow_base
{
    QString highlightBlendModeKey = QStringLiteral("Scrn");
    QString shadowBlendModeKey = QStringLiteral("Mltp");
    QColor highlightColor = QColor(255, 255, 255);
    QColor shadowColor = QColor(0, 0, 0);
    double highlightOpacity = 75;
    double shadowOpacity = 75;
    int style = 1;     // 0 outer bevel, 1 inner bevel, 2 emboss, 3 pillow emboss, 4 stroke emboss
    int technique = 0; // 0 smooth, 1 chisel hard, 2 chisel soft
    int direction = 0; // 0 up, 1 down
    double depth = 100;
    double altitude = 30;
    double soften = 0;
    bool useShape = false;
    bool useTexture = false;
    bool glossAntiAliased = false;
    void setHighlightBlendMode(const QString &key) { highlightBlendModeKey = key; }
    void setShadowBlendMode(const QString &key) { shadowBlendModeKey = key; }
};

struct psd_layer_effects_satin : psd_layer_effects_shadow_base
{
    bool invert = true;
};

// The effects of one layer; the first of each kind is what a reader that
// knows one per kind shows.
struct psd_layer_effects
{
    bool present = true;
    bool enabled = true; // the master switch
    double scale = 100;
    QList<psd_layer_effects_drop_shadow> dropShadows;
    QList<psd_layer_effects_inner_shadow> innerShadows;
    QList<psd_layer_effects_outer_glow> outerGlows;
    QList<psd_layer_effects_inner_glow> innerGlows;
    QList<psd_layer_effects_color_overlay> colorOverlays;
    QList<psd_layer_effects_gradient_overlay> gradientOverlays;
    QList<psd_layer_effects_pattern_overlay> patternOverlays;
    QList<psd_layer_effects_stroke> strokes;
    QList<psd_layer_effects_bevel_emboss> bevels;
    QList<psd_layer_effects_satin> satins;
};
