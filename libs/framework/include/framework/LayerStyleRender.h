#pragma once

#include "framework/FrameworkGlobal.h"

#include <QImage>
#include <QString>
#include <QStringList>

class CLSLayerStyleAllParams;

// Renders a layer with its style: drop shadows, outer glow, the content, inner
// shadows, inner glow, satin, colour, gradient and pattern overlays, bevel and
// emboss, and strokes, in that order, each composed with its blend mode and
// opacity. Sizes are clamped to the editors' ranges, so the result stays
// bounded whatever the style text held.
namespace LayerStyleRender {

// Pixels the style draws (or needs to see) outside the content on every side.
FRAMEWORK_EXPORT int outsideMargin(const CLSLayerStyleAllParams &style);

// The content (any format) with its style, grown by `outsideMargin` on every
// side (the content's top left lies at (margin, margin)); premultiplied ARGB.
FRAMEWORK_EXPORT QImage render(const QImage &content, const CLSLayerStyleAllParams &style);

// Blur of a drop shadow or glow of size `size` (pixels): the Gaussian's sigma.
FRAMEWORK_EXPORT double sigmaForSize(int size);

// Where textures may come from and the texture used in place of any other.
// Unset, the folders are the application's and the settings' data folder, and
// the default texture is the one the skin folder's share/ holds.
FRAMEWORK_EXPORT void setTextureFolders(const QStringList &allowed, const QString &defaultTexture);

// The file a style's "textureFile" loads: the path itself when it names a file
// inside the allowed folders (no "..", no way out through links), else the
// default texture.
FRAMEWORK_EXPORT QString trustedTexturePath(const QString &path);
// The texture that file gives (trustedTexturePath), null when it cannot be
// read or is larger than a texture may be.
FRAMEWORK_EXPORT QImage textureImage(const QString &path);

} // namespace LayerStyleRender
