#pragma once

#include "zopsdutil/PsdLayerEffects.h"

#include <QVariantMap>

namespace zopsd {

// Layer effects from their descriptor ('lfx2': the first effect of each kind;
// 'lmfx': every effect, in "...Multi" lists where a kind may repeat).
class EffectsReader
{
public:
    // The block: object-effects version (0), descriptor version (16),
    // descriptor. False when the descriptor breaks a bound.
    static bool read(const QByteArray &block, int maxDepth, psd_layer_effects &out, QString *why);
    static void fromDescriptor(const QVariantMap &d, psd_layer_effects &out);
    // Effects that use the document's light take its angle (and bevels its
    // altitude) instead of their own.
    static void applyGlobalLight(psd_layer_effects &fx, double angle, double altitude);

    // Pieces fill layers store as effects do.
    static double number(const QVariantMap &m, const char *key, double fallback);
    static QColor colour(const QVariant &v, const QColor &fallback);
    static ZO_Pattern pattern(const QVariant &v);
    static void gradientFill(const QVariantMap &m, ZO_Gradient &gradient, int &style, double &angle, double &scale,
                             QPointF &offset, bool &align, bool &reverse, bool &dither);
};

} // namespace zopsd
