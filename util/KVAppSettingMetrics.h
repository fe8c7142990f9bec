#pragma once

#include <QSize>
#include <QVariantMap>

// How design sizes become pixels on the current screen. Widget and QML sizes
// are drawn for 1920 x 1080 (swapped on a portrait screen) and scaled by the
// screen's share of that; font size classes scale by the font-size ratio, with
// the Chinese interface (language index 0) two classes smaller.
class CKVAppSettingMetrics
{
public:
    static constexpr int kDesignWidth = 1920;
    static constexpr int kDesignHeight = 1080;

    static float objectWidthRatio(const QSize &screen);
    static float objectHeightRatio(const QSize &screen);
    static int fontSize(int sizeClass, double ratio, int languageIndex);
    static int mobileFontSize(int sizeClass, double ratio, int languageIndex);
    // "font8" … "font63" to pixels, enlargement added, never below 12 on a
    // screen smaller than the design size.
    static QVariantMap fontSizeMap(double ratio, int languageIndex, int enlargement);
};
