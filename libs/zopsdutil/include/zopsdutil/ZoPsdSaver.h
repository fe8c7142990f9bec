#pragma once

#include "zopsdutil/PSDLayerRecord.h"
#include "zopsdutil/PsdTypes.h"
#include "zopsdutil/ZoPsdUtilGlobal.h"

#include <QByteArray>
#include <QPoint>
#include <QRectF>
#include <QString>

#include <memory>

class QImageEx;

namespace zopsd {
class SaverState;
}

// Writes one layered 8-bit RGB or CMYK document as PSD or PSB. Layers are
// added from the top of the stack down and written bottom-up; pixels are
// converted and compressed as they arrive, so callers may drop their images.
// save() writes atomically: on any failure the target is left as it was.
class ZOPSDUTIL_EXPORT CZoPsdSaver
{
public:
    CZoPsdSaver();
    ~CZoPsdSaver();
    CZoPsdSaver(const CZoPsdSaver &) = delete;
    CZoPsdSaver &operator=(const CZoPsdSaver &) = delete;

    // Sides 1..300 000; channels 4 (RGB with alpha) or 3, 5 (CMYK with alpha)
    // or 4; depth 8; mode 3 or 4. False otherwise, and later calls are refused.
    bool newPsd(int width, int height, int channels, int depth, int colorMode);
    void setResolution(double dpi);
    // Embedded when not empty; for CMYK also the profile RGB is converted into.
    void setICCProfile(const QByteArray &profile);

    PSDLayerRecord *addImageLayer(const QString &name, const QPoint &topLeft, const QImageEx &image);
    PSDLayerRecord *addGroupLayer(const QString &name);
    // Closes the innermost open group; null when none is open.
    PSDLayerRecord *addGroupDeliverLayer();
    // An adjustment or fill layer's record, without pixels or settings.
    PSDLayerRecord *addEffectLayer(const QString &name, psd_layer_type type);
    // rect is relative to the layer's own top-left (canvas for groups and
    // adjustment layers); the mask is scaled to it when the sizes differ.
    bool addImageLayerMask(PSDLayerRecord *record, const QImageEx &mask, const QRectF &rect);
    // Appended to the document's patterns when its image is not null; one of
    // an identifier already added is ignored.
    void addPattern(const ZO_Pattern &pattern);
    void addGuideLine(const ZO_GUIDE &guide);
    void setSliceData(const ZO_SliceData &slices);
    void addCompositeLayer(const QImageEx &image);
    void setCompositeData();

    // 1 written; 0 the write failed (the old file is untouched); -1 no
    // document or already saved; 2 too large for the version, nothing written.
    // "psb" (any case) as suffix writes version 2, else version 1.
    int save(const QString &path);

    // Test hook: the write fails after this many bytes (negative: never).
    void setFailAfterBytes(qint64 bytes);

private:
    std::unique_ptr<zopsd::SaverState> d;
};
