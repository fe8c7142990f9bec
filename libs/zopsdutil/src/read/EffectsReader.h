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
};

} // namespace zopsd
