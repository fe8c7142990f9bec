#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QVariantMap>

#include <functional>

class QPainter;

// The drop shadow an object casts from its "shadow_*" other parameters: a
// blurred silhouette of what the object draws, in the shadow colour, shifted
// by the offsets. "shadow_enable" switches it; "shadow_color" is a colour or a
// colour name (#80000000 when missing or naming no colour); "shadow_offsetX"
// and "shadow_offsetY" are pixels, replaced by "shadow_absoffsetX" and
// "shadow_absoffsetY" where those are 0 or more.
namespace ObjectShadow {

struct Params
{
    bool enabled = false;
    QColor color;
    QPointF offset;
};

constexpr double kBlurRadius = 6.0;
constexpr double kMaxOffset = 2000.0;

Params read(const QVariantMap &otherParams);
bool isShadowKey(const QString &key);
// The area the shadow covers around `content` (empty when there is none).
QRectF bounds(const QVariantMap &otherParams, const QRectF &content);
// Draws the shadow of what `drawContent` paints inside `content` (item
// coordinates); nothing when the shadow is off or the area is empty.
void paint(QPainter *painter, const QVariantMap &otherParams, const QRectF &content,
           const std::function<void(QPainter *)> &drawContent);

} // namespace ObjectShadow
