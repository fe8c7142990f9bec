#pragma once

#include "zopsdutil/PsdLayerEffects.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPoint>
#include <QPointF>

// One channel of a levels layer, 0-255 with the midtone gamma as a factor.
struct ZO_LevelRecord
{
    quint16 inBlack = 0;
    quint16 inWhite = 255;
    quint16 outBlack = 0;
    quint16 outWhite = 255;
    double gamma = 1.0;
};

// One channel of a curves layer: its index (0 composite, 1 red, 2 green,
// 3 blue, ...) and its points as (input, output), 0-255.
struct ZO_CurveChannel
{
    qint16 index = 0;
    QList<QPoint> points;
};

// One colour range of a hue/saturation layer: the four range limits, then
// the shifts.
struct ZO_HueRange
{
    qint16 limits[4] = {0, 0, 0, 0};
    qint16 hue = 0;
    qint16 saturation = 0;
    qint16 lightness = 0;
};

// The settings of an adjustment or fill layer as the file stores them; only
// the fields of the record's type are used. Defaults are the neutral values.
struct ZO_AdjustmentData
{
    // Fill layers: solid colour, gradient, pattern.
    QColor fillColor = QColor(0, 0, 0);
    ZO_Gradient gradient;
    int gradientType = 0; // 0 linear, 1 radial, 2 angle, 3 reflected, 4 diamond
    double angle = 90;
    double scale = 100;
    double offset[2] = {0, 0}; // percent
    double patternScale = 100;
    double patternAngle = 0;
    ZO_Pattern pattern;

    qint16 brightness = 0; // -150..150
    qint16 contrast = 0;   // -50..100

    QList<ZO_LevelRecord> levels; // missing records are neutral
    int levelRecordCount = 29;

    QList<ZO_CurveChannel> curves;      // the legacy list, channels of the mask
    QList<ZO_CurveChannel> curvesExtra; // the extended list
    quint32 curveChannelMask = 31;
    int curveChannelCount = 0;

    double exposure[3] = {0, 0, 1}; // exposure, offset, gamma

    int vibrance = 0;
    int saturation = 0;

    bool colorize = false;
    qint16 colorizeHue = 0; // -180..180
    qint16 colorizeSaturation = 25;
    qint16 colorizeLightness = 0;
    qint16 masterHue = 0;
    qint16 masterSaturation = 0;
    qint16 masterLightness = 0;
    ZO_HueRange hueRanges[6]; // reds, yellows, greens, cyans, blues, magentas

    qint16 balance[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}; // shadows, midtones, highlights x cyan-red, magenta-green, yellow-blue
    bool preserveLuminosity = true;

    int bwWeights[6] = {40, 60, 40, 60, 20, 80}; // red, yellow, green, cyan, blue, magenta

    int posterizeLevels = 4;
    int thresholdLevel = 128;

    // Selective colour: nine ranges (reds, yellows, greens, cyans, blues,
    // magentas, whites, neutrals, blacks), percent -100..100.
    bool selectiveAbsolute = false;
    qint16 selCyan[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    qint16 selMagenta[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    qint16 selYellow[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    qint16 selBlack[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};

    // Photo filter, channel mixer, colour lookup and gradient map: the block
    // as read, kept for callers that look at it; never written.
    QByteArray raw;
};
