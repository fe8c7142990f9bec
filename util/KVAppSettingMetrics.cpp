/*
 * Scales design sizes and font size classes to the current screen. The functions keep no state:
 * the results depend on the arguments alone, and fontSizeMap() builds its table by calling
 * fontSize() for each class.
 */
#include "util/KVAppSettingMetrics.h"

namespace {

constexpr int kSmallestScaledFont = 12;

int scaled(int size, double ratio)
{
    // Pixel sizes are truncated toward zero, never rounded.
    return static_cast<int>(size * ratio);
}

} // namespace

float CKVAppSettingMetrics::objectWidthRatio(const QSize &screen)
{
    const bool portrait = screen.width() < screen.height();
    return float(screen.width()) / float(portrait ? kDesignHeight : kDesignWidth);
}

float CKVAppSettingMetrics::objectHeightRatio(const QSize &screen)
{
    const bool portrait = screen.width() < screen.height();
    return float(screen.height()) / float(portrait ? kDesignWidth : kDesignHeight);
}

int CKVAppSettingMetrics::fontSize(int sizeClass, double ratio, int languageIndex)
{
    // The language step comes before scaling. For index 0, classes 9 and 10 both give 8 and 14
    // gives 12, which at ratio 1.5 becomes 18.
    if (languageIndex == 0)
        sizeClass = sizeClass < 10 ? 8 : sizeClass - 2;
    return scaled(sizeClass, ratio);
}

int CKVAppSettingMetrics::mobileFontSize(int sizeClass, double ratio, int languageIndex)
{
    if (languageIndex == 0)
        sizeClass = sizeClass < 20 ? 16 : sizeClass - 4;
    return scaled(sizeClass, ratio);
}

QVariantMap CKVAppSettingMetrics::fontSizeMap(double ratio, int languageIndex, int enlargement)
{
    QVariantMap map;
    for (int n = 8; n <= 63; ++n) {
        int value = fontSize(n, ratio, languageIndex) + enlargement;
        // The floor is applied after the enlargement: class 10 at ratio 0.8 and index 0 gives 6,
        // plus 2 is 8, raised to 12.
        if (ratio < 1.0 && value < kSmallestScaledFont)
            value = kSmallestScaledFont;
        map.insert(QStringLiteral("font") + QString::number(n), value);
    }
    return map;
}
