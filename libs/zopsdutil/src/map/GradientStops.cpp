/*
 * Reads a JSON array of gradient stops, splitting each ARGB colour into a colour stop and an
 * opacity stop at the same position.
 */
#include "zopsdutil/PsdLayerEffects.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtDebug>

bool ZO_Gradient::parseGradientStops(const QString &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) {
        qWarning("gradient stops are not a JSON array: %s",
                 qPrintable(error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("not an array")));
        return false;
    }
    QList<ZO_ColorStop> colours;
    QList<ZO_OpacityStop> opacities;
    const QJsonArray stops = doc.array();
    for (const QJsonValue &value : stops) {
        const QJsonObject stop = value.toObject();
        const double location = stop.value(QStringLiteral("position")).toDouble();
        QString text = stop.value(QStringLiteral("color")).toString();
        if (text.startsWith(QLatin1Char('#')))
            text.remove(0, 1);
        // Fewer than eight digits: the missing alpha (and any other missing
        // leading digit) is "f".
        text = text.rightJustified(8, QLatin1Char('f'), true);
        // After padding, "#ff0000" has become "ffff0000", so its alpha is 255 and the opacity 100.
        // Text longer than eight digits has been cut to its first eight.
        bool ok = false;
        const int alpha = text.left(2).toInt(&ok, 16);
        ZO_ColorStop colour;
        colour.color = QColor(QLatin1Char('#') + text.mid(2, 6));
        colour.location = location;
        colours.append(colour);
        ZO_OpacityStop opacity;
        // Integer division rounds down: alpha 80 hex is 128, and 12800 / 255 gives 50. Unreadable
        // alpha digits count as opaque.
        opacity.opacity = ok ? alpha * 100 / 255 : 100;
        opacity.location = location;
        opacities.append(opacity);
    }
    // The members change only here, so JSON that is rejected above leaves the old stops in place.
    colorStops = colours;
    opacityStops = opacities;
    return true;
}
