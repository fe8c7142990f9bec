#pragma once

#include "framework/EffectLayerParams.h"
#include "framework/FrameworkGlobal.h"
#include "framework/ImageKernels.h"

#include <QImage>
#include <QString>

// Applies one effect-layer parameter set to pixels: the adjustment layers draw
// what lies below them through it, and a picture takes it as a "function_json"
// effect. One code for both, on any thread.
namespace EffectLayerRender {

// Whether `kind` is one this renderer draws (adjustments 1000-1016, presets
// 2000-2011 and snow).
FRAMEWORK_EXPORT bool supportsKind(int kind);

// Applies `params` to `image` (converted to Format_ARGB32 when it is in
// another format; alpha is kept except by the fills). False, leaving `image`
// as it was, for a kind it does not draw or a stopped computation.
FRAMEWORK_EXPORT bool apply(QImage &image, const CEffectLayerParams &params,
                            const ImageKernels::Control &control = ImageKernels::Control());

// The same from the JSON text: false when it does not parse, has no known
// "effecttype", or the kind is not drawn.
FRAMEWORK_EXPORT bool applyJson(QImage &image, const QString &json,
                                const ImageKernels::Control &control = ImageKernels::Control());

// The per-channel tone table of a kind that is one (levels, curves, brightness and
// contrast, exposure, posterize, invert), as apply() uses it; false for any other kind.
FRAMEWORK_EXPORT bool toneLutOf(const CEffectLayerParams &params, ImageKernels::ToneLut &lut);

// Applies a tone-table kind to `rect` of `image` in place (32-bit formats; premultiplied
// pixels are adjusted as their straight colour). False, leaving the image alone, for any
// other kind or format.
FRAMEWORK_EXPORT bool applyInPlace(QImage &image, const QRect &rect, const CEffectLayerParams &params);

// The parameters of `json` as their kind's record (owned by the caller), null
// when the text is not a parameter set of a drawn kind.
FRAMEWORK_EXPORT CEffectLayerParams *parse(const QString &json);

} // namespace EffectLayerRender
