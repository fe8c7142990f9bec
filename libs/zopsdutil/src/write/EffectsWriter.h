#pragma once

#include "zopsdutil/PsdLayerEffects.h"

#include <QByteArray>
#include <QVariantMap>

namespace zopsd {

// Layer effects as the blocks other readers take: 'lfx2' with the first
// present effect of each kind, and 'lmfx' with every effect when a kind holds
// more than one. Effects not present are left out; disabled ones are written
// disabled. Nothing when the container is not present.
class EffectsWriter
{
public:
    static QVariantMap descriptor(const psd_layer_effects &fx, bool multi);
    // The block's bytes (object-effects version, descriptor version,
    // descriptor); empty when there is nothing to write.
    static QByteArray singleBlock(const psd_layer_effects &fx);
    static QByteArray multiBlock(const psd_layer_effects &fx);
    static bool needsMulti(const psd_layer_effects &fx);

    // Pieces fill layers store as effects do.
    static QVariantMap unit(const char *unitId, double value);
    static QVariantMap enumeration(const char *type, const QString &value);
    static QVariantMap colour(const QColor &c);
    static QVariantMap pattern(const ZO_Pattern &p);
    static void gradientFill(QVariantMap &m, const ZO_Gradient &g, int style, double angle, double scale,
                             const QPointF &offset, bool align, bool reverse, bool dither);
};

} // namespace zopsd
