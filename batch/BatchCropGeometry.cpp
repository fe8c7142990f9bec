/*
 * Turns a crop command into numbers and applies them to a picture's size. The rectangle is first
 * worked out as four edges in 64 bits, then cut to the picture. Whether it leaves the picture is
 * judged on the uncut numbers, since the cut would hide it.
 */
#include "batch/BatchCropGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Halves round away from zero, so 12.5 gives 13 and -12.5 gives -13. The finite test comes first
// because NaN passes through a clamp.
int whole(const QVariantMap &map, const char *key)
{
    const double value = map.value(QLatin1String(key)).toDouble();
    if (!std::isfinite(value))
        return 0;
    // Beyond any picture either way: clamped so that sums below never overflow.
    return int(std::lround(std::clamp(value, -1.0e9, 1.0e9)));
}

} // namespace

CBatchCropSettings CBatchCropSettings::fromMap(const QVariantMap &map)
{
    CBatchCropSettings s;
    s.fixMode = map.value(QStringLiteral("fixMode")).toBool();
    s.customize = map.value(QStringLiteral("alignType")).toString() == QLatin1String("customize");
    s.xpos = whole(map, "xpos");
    s.ypos = whole(map, "ypos");
    s.width = whole(map, "width");
    s.height = whole(map, "height");
    // The margin keys must be spelled as the command carries them; a key not found gives 0.
    s.leftMargin = whole(map, "leftMagin");
    s.rightMargin = whole(map, "rightMagin");
    s.topMargin = whole(map, "topMagin");
    s.bottomMargin = whole(map, "bottomMagin");
    return s;
}

QRect CBatchCropSettings::rectOn(const QSize &image) const
{
    const qint64 w0 = image.width();
    const qint64 h0 = image.height();
    qint64 left, top, right, bottom;
    if (!fixMode) {
        left = leftMargin;
        top = topMargin;
        right = w0 - rightMargin;
        bottom = h0 - bottomMargin;
    } else if (customize) {
        left = xpos;
        top = ypos;
        right = qint64(xpos) + width;
        bottom = qint64(ypos) + height;
    } else {
        left = (w0 - width) / 2;
        top = (h0 - height) / 2;
        right = left + width;
        bottom = top + height;
    }
    // Only the near corner is raised to 0; the far edges keep their place, so the size shrinks. A
    // centred width of 200 on a picture 100 wide runs from -50 to 150 and becomes 0 to 100.
    const qint64 x = std::max<qint64>(left, 0);
    const qint64 y = std::max<qint64>(top, 0);
    // Kept within int: a rectangle wholly outside reads as empty, not as wrapped.
    const auto fit = [](qint64 v) { return int(std::clamp<qint64>(v, -2000000000, 2000000000)); };
    return QRect(fit(x), fit(y), fit(std::min(w0, right) - x), fit(std::min(h0, bottom) - y));
}

bool CBatchCropSettings::exceeds(const QSize &image) const
{
    const qint64 w0 = image.width();
    const qint64 h0 = image.height();
    if (!fixMode) {
        if (leftMargin < 0 || rightMargin < 0 || topMargin < 0 || bottomMargin < 0)
            return true;
        return qint64(leftMargin) + rightMargin >= w0 || qint64(topMargin) + bottomMargin >= h0;
    }
    // Division drops the half: width 101 on 100 gives p = 0, and only the test of the far edge
    // finds the overhang.
    const qint64 p = customize ? qint64(xpos) : (w0 - width) / 2;
    const qint64 q = customize ? qint64(ypos) : (h0 - height) / 2;
    return p < 0 || q < 0 || p + width > w0 || q + height > h0 || width <= 0 || height <= 0;
}
