// The drop shadow of page objects from their "shadow_*" other parameters.

#include "ObjectShadow.h"

#include "framework/ImageKernels.h"

#include <QPainter>
#include <QtMath>

#include <cmath>

namespace ObjectShadow {

namespace {

// The silhouette is drawn at most this many pixels a side; it is blurred anyway.
constexpr double kLargestSide = 1024.0;

// The absolute key wins when it holds a number of 0 or more; a missing, unreadable or negative one
// leaves the choice to the relative key. Absolute -1 with relative 12 gives 12, while absolute 0
// gives 0 whatever the relative key says.
double offsetValue(const QVariantMap &params, const char *relative, const char *absolute)
{
    bool ok = false;
    const double abs = params.value(QLatin1String(absolute)).toDouble(&ok);
    double value = ok && abs >= 0 ? abs : params.value(QLatin1String(relative)).toDouble();
    // Must come before the clamp: infinity would otherwise end up at kMaxOffset instead of 0, and
    // NaN has no place in a range.
    if (!std::isfinite(value))
        value = 0;
    return qBound(-kMaxOffset, value, kMaxOffset);
}

} // namespace

Params read(const QVariantMap &otherParams)
{
    Params params;
    params.enabled = otherParams.value(QStringLiteral("shadow_enable")).toBool();
    const QVariant colour = otherParams.value(QStringLiteral("shadow_color"));
    params.color = colour.canConvert<QColor>() ? colour.value<QColor>() : QColor(colour.toString());
    if (!params.color.isValid())
        params.color = QColor(0, 0, 0, 128);
    params.offset = QPointF(offsetValue(otherParams, "shadow_offsetX", "shadow_absoffsetX"),
                            offsetValue(otherParams, "shadow_offsetY", "shadow_absoffsetY"));
    return params;
}

bool isShadowKey(const QString &key)
{
    return key.startsWith(QLatin1String("shadow_"));
}

QRectF bounds(const QVariantMap &otherParams, const QRectF &content)
{
    if (!otherParams.contains(QStringLiteral("shadow_enable")))
        return QRectF();
    const Params params = read(otherParams);
    if (!params.enabled || !content.isValid())
        return QRectF();
    // 18 units on each side, the same margin paint() draws with, so the two must change together.
    // Content (0, 0, 100, 50) with offset (10, 5) gives (-8, -13, 136, 86).
    const double spread = kBlurRadius * 3;
    return content.translated(params.offset).adjusted(-spread, -spread, spread, spread);
}

void paint(QPainter *painter, const QVariantMap &otherParams, const QRectF &content,
           const std::function<void(QPainter *)> &drawContent)
{
    if (!painter || !drawContent || !otherParams.contains(QStringLiteral("shadow_enable")))
        return;
    const Params params = read(otherParams);
    if (!params.enabled || !content.isValid() || params.color.alpha() == 0)
        return;
    // Drawn apart at the painter's scale (capped), with room for the blur.
    const QTransform world = painter->worldTransform();
    // The longer of the two transformed unit axes, so rotation alone leaves the scale at 1 and
    // uneven scaling keeps the finer resolution.
    double scale = qMax(qSqrt(world.m11() * world.m11() + world.m12() * world.m12()),
                        qSqrt(world.m21() * world.m21() + world.m22() * world.m22()));
    if (!std::isfinite(scale) || scale <= 0)
        scale = 1;
    const double spread = kBlurRadius * 3;
    const QRectF area = content.adjusted(-spread, -spread, spread, spread);
    // Content of 1000 x 500 gives an area of 1036 x 536; at scale 2 that is 2072 pixels wide, so
    // the scale drops to about 0.99 and the image to 1024 x 530.
    const double largest = qMax(area.width(), area.height()) * scale;
    if (largest > kLargestSide)
        scale *= kLargestSide / largest;
    const QSize size = (area.size() * scale).toSize().expandedTo(QSize(1, 1));
    QImage silhouette(size, QImage::Format_ARGB32_Premultiplied);
    silhouette.fill(Qt::transparent);
    {
        QPainter off(&silhouette);
        off.setRenderHints(painter->renderHints());
        // Uses the rounded image size rather than `scale`, so the area fills the image exactly and
        // its top left corner lands on pixel (0, 0).
        off.scale(size.width() / area.width(), size.height() / area.height());
        off.translate(-area.topLeft());
        drawContent(&off);
        // Everything drawn takes the shadow colour; its coverage stays.
        off.resetTransform();
        off.setCompositionMode(QPainter::CompositionMode_SourceIn);
        off.fillRect(silhouette.rect(), params.color);
    }
    // The blur works in image pixels, so it follows the scale: 3 at scale 1.
    const double sigma = kBlurRadius * scale / 2;
    if (sigma > 0.3)
        ImageKernels::gaussianBlur(silhouette, sigma);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The offset is applied in the painter's coordinates, so the shadow turns and scales with the
    // object.
    painter->drawImage(area.translated(params.offset), silhouette);
    painter->restore();
}

} // namespace ObjectShadow
