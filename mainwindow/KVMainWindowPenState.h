#pragma once

#include <QColor>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Pens, painter parameters and colours (KVMainWindowPens.cpp,
// KVMainWindowColors.cpp).
struct MainWindowPenState
{
    // Which pen style is current (applyPenStyle).
    int penStyle = 0;
    // The current pen colour and width the pen styles hand to the pen service.
    QColor penColor;
    int penWidth = 0;
    // The last brush radius read from or written to the engine, and the last
    // brush size of the pixel tools (retouch pens, eraser).
    QVariant painterRadius;
    QVariant toolSize;
    // Retouch pens: which were set up already, the blur and sharpen filter
    // settings, the preset last loaded for one (empty at first).
    QVariantMap retouchConfigured;
    QVariantMap blurSettings;
    QVariantMap sharpSettings;
    QString retouchPresetPath;
    bool retouchPresetLoaded = false;
    // The last colour the colour picker reported.
    QColor pickedColor;
};
