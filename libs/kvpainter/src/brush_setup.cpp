/*
 * Translates the current brush parameters, plus an optional preset, into the settings a stroke is
 * painted with. The parameters supply colour, compositing, opacity and paint kind; the preset then
 * adds tip shape, dynamics and its own seed. Tips that need a picture are fetched from the tip
 * factory along the way.
 */
#include "log.h"
#include "stroke.h"

#include <algorithm>

namespace kvp {

// Fills `settings` in place. With a null preset the tip shape, curves and jitter fields are not
// written, so they keep whatever the caller passed in.
void brushStrokeSettings(const BrushParams &params, const KvPreset *preset, TipFactory &tips,
                         const QStringList &tipFolders, double scale, bool erases, QImage::Format format,
                         quint32 seed, StrokeSettings &settings)
{
    settings.compose.format = format;
    settings.compose.op = erases ? CompositeOp::Erase : compositeOpFromName(params.compositeOp);
    // Erasing has to lower alpha, so the alpha lock is dropped for it.
    settings.compose.preserveAlpha = !erases && params.preserveAlpha;
    settings.compose.color[0] = float(params.color.redF());
    settings.compose.color[1] = float(params.color.greenF());
    settings.compose.color[2] = float(params.color.blueF());
    // Weighted brightness for single-channel painting; the weights add up to 1, so white stays 1.0
    // and pure red gives 0.3.
    settings.compose.gray = 0.3f * settings.compose.color[0] + 0.59f * settings.compose.color[1]
                            + 0.11f * settings.compose.color[2];
    settings.compose.seed = seed;
    settings.seed = seed;
    // Colour alpha scales the opacity: opacity 0.5 with a half-transparent colour paints at about
    // 0.25.
    settings.opacity = params.opacity * params.color.alphaF();
    settings.flow = params.flow;
    settings.spacing = params.spacing;
    settings.tip.hardness = params.hardness;
    settings.disablePressure = params.disablePressure;
    // An unknown paint operation falls through to the pixel brush.
    if (params.paintOp == QLatin1String("smudge"))
        settings.kind = PaintKind::Smudge;
    else if (params.paintOp == QLatin1String("clone"))
        settings.kind = PaintKind::Clone;
    else if (params.paintOp == QLatin1String("filter"))
        settings.kind = PaintKind::Filter;
    else
        settings.kind = PaintKind::Pixel;
    // Eraser mode takes the coverage of clone and filter brushes as a plain eraser; smudge ignores it.
    if (erases && settings.kind != PaintKind::Smudge)
        settings.kind = PaintKind::Pixel;
    settings.filterId = params.filterId;
    settings.filter = params.filterConfig;
    double sizeScale = 1.0;
    if (preset != nullptr) {
        const PresetTip &tip = preset->tip;
        settings.tip.rect = tip.shape == QLatin1String("rect");
        settings.tip.roundness = tip.roundness;
        settings.tip.angleDeg = tip.angle;
        settings.tip.antialias = tip.antialias;
        settings.sizeCurve = preset->dynamics.sizePressure;
        settings.flowCurve = preset->dynamics.flowPressure;
        settings.sizeJitter = preset->dynamics.sizeJitter;
        settings.angleJitter = preset->dynamics.angleJitter;
        settings.scatter = preset->dynamics.scatter;
        settings.opacityJitter = preset->dynamics.opacityJitter;
        settings.angleFollowsStroke = preset->dynamics.angleFollowsStroke;
        settings.smudgeLength = preset->smudgeLength;
        settings.bristles = tip.count;
        settings.density = tip.density;
        // Replaces the plain seed set above, so presets with different tip seeds vary differently
        // under the same stroke seed. The compositing seed stays unmixed.
        settings.seed = seed ^ quint32(tip.seed);
        sizeScale = preset->sizeScale;
        if (tip.shape == QLatin1String("bristle")) {
            settings.tipKind = TipKind::Bristle;
        } else if (tip.shape == QLatin1String("spray")) {
            settings.tipKind = TipKind::Spray;
        } else if (tip.shape == QLatin1String("ring") || tip.shape == QLatin1String("star")) {
            settings.tipKind = TipKind::Cached;
            settings.cachedTip = tips.shapeTip(tip.shape, tip.count, tip.innerRatio, tip.antialias);
        } else if (tip.shape == QLatin1String("image")) {
            // The tip kind becomes Cached only once the picture has loaded. After a failed load
            // the kind is left alone, and the stroke still goes ahead.
            settings.cachedTip = tips.imageTip(tip.image, tip.colorMode == QLatin1String("color"), tipFolders);
            if (settings.cachedTip) {
                settings.tipKind = TipKind::Cached;
            } else {
                qCWarning(lcKvPainter) << "brush tip" << tip.image << "cannot be read; painting with a round tip";
            }
        }
    }
    // The cap comes last, after both scale factors, so neither can push the dab past the limit.
    // There is no lower bound here.
    settings.baseDiameter = std::min(kMaxDabDiameter, params.radius * scale * sizeScale);
}

} // namespace kvp
