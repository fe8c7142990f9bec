#pragma once

#include "zopsdutil/PsdLayerEffects.h"

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace zopsd {

// A layer's effects as the program's layer-style JSON ("layerStyleData"):
// lists "dropShadow", "innerShadow", "colorOverlay", "gradientOverlay" and
// "stroke", single "outerGrow", "innerGrow", "pattern", "bevel" and "satin",
// each the inverse of what the program's export writes. Effects not present
// are left out; empty text when nothing is. Pattern overlays and pattern
// strokes name the file of their pattern ("textureFile") when patternFiles
// (identifier to PNG file) has one.
class StyleJsonMap
{
public:
    static QString json(const psd_layer_effects &fx, const QHash<QString, QString> &patternFiles = {});
    static QJsonObject object(const psd_layer_effects &fx, const QHash<QString, QString> &patternFiles = {});
    // The files of patternFiles the effects refer to.
    static QStringList filesUsed(const psd_layer_effects &fx, const QHash<QString, QString> &patternFiles);
    // The program's "gradient_stops" text: one {"position", "color"
    // "#aarrggbb"} per colour stop, its alpha from the opacity stops there.
    static QString gradientStops(const ZO_Gradient &g);
    // Begin and end points ("x,y", fractions of the layer) of a gradient of
    // the given style (0 linear, 1 radial, 2 angle, ...), angle in degrees,
    // scale and offset in percent.
    static void gradientPoints(int style, double angle, double scale, const QPointF &offset, QString *begin,
                               QString *end);
};

} // namespace zopsd
