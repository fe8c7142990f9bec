#pragma once

#include "zopsdutil/ZoPsdUtilGlobal.h"

#include <QColor>
#include <QList>
#include <QString>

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
