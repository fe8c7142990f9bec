#pragma once

#include "framework/FrameworkGlobal.h"

#include <QImage>

class CLSLayerStyleAllParams;

// Renders a layer with its style: drop shadows, outer glow, the content,
// inner shadows, colour overlays and strokes, in that order, each composed
// with its blend mode and opacity. Sizes are clamped to the editors' ranges,
// so the result stays bounded whatever the style text held.
namespace LayerStyleRender {

// Pixels the style draws outside the content on every side.
FRAMEWORK_EXPORT int outsideMargin(const CLSLayerStyleAllParams &style);

// The content (any format) with its style, grown by `outsideMargin` on every
// side (the content's top left lies at (margin, margin)); premultiplied ARGB.
FRAMEWORK_EXPORT QImage render(const QImage &content, const CLSLayerStyleAllParams &style);

// Blur of a drop shadow or glow of size `size` (pixels): the Gaussian's sigma.
FRAMEWORK_EXPORT double sigmaForSize(int size);

} // namespace LayerStyleRender
