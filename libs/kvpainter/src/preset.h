#pragma once

#include "params.h"

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <QVector>

namespace kvp {

// Size limits of the ".kpp" reader.
constexpr qint64 kMaxPresetBytes = 1024 * 1024;
constexpr int kMaxPresetDepth = 4;

// A pressure response: linear between points with x from 0 to 1. No points = constant 1.
struct PressureCurve
{
    QVector<QPointF> points;
};

struct PresetTip
{
    QString shape = QStringLiteral("round");
    double roundness = 1.0;
    double angle = 0.0; // degrees
    bool antialias = true;
    QString image;      // bare file name inside a tip folder
    QString colorMode = QStringLiteral("mask");
    int count = 8;      // bristles, star points
    double density = 0.5;
    double innerRatio = 0.5;
    int seed = 0;
};

struct PresetDynamics
{
    PressureCurve sizePressure;
    PressureCurve flowPressure;
    double sizeJitter = 0.0;
    double angleJitter = 0.0; // degrees
    double scatter = 0.0;     // fraction of the diameter
    double opacityJitter = 0.0;
    bool angleFollowsStroke = false;
};

// One validated ".kpp" preset; every value is in range.
struct KvPreset
{
    QString name;
    QString kind = QStringLiteral("pixel");
    double size = 20.0;
    double sizeScale = 1.0;
    double opacity = 1.0;
    double flow = 1.0;
    double spacing = 0.1;
    double hardness = 0.8;
    QString compositeOp = QStringLiteral("normal");
    bool preserveAlpha = false;
    PresetTip tip;
    PresetDynamics dynamics;
    QString filterId;
    FilterConfig filterConfig;
    double smudgeLength = 0.5;
    bool cloneInterrupt = false;

    // Sets everything a preset holds; colour, eraser mode, pressure switch,
    // clone source and the file names stay.
    void applyTo(BrushParams &params) const;
};

// Parses preset bytes (untrusted). `fallbackName` names a preset without "name".
// On failure answers false with a one-line reason in `error`.
bool parsePreset(const QByteArray &bytes, const QString &fallbackName, KvPreset &preset, QString &error);

// The preset as ".kpp" bytes: keys in the format's order, indented, newline-terminated.
QByteArray writePreset(const KvPreset &preset);

// A tip name usable in a preset: a bare ".png" file name.
bool isBareTipName(const QString &name);

// Reads a preset file: a regular file of at most kMaxPresetBytes, then parsePreset.
bool readPresetFile(const QString &path, KvPreset &preset, QString &error);

} // namespace kvp
