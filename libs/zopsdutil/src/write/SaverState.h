#pragma once

#include "write/PackedChannel.h"
#include "zopsdutil/PSDLayerRecord.h"
#include "zopsdutil/PsdTypes.h"

#include <QImage>

#include <memory>
#include <vector>

namespace zopsd {

struct SaverLayer
{
    std::unique_ptr<PSDLayerRecord> record;
    std::vector<PackedChannel> channels; // colour and alpha; empty for groups
    bool hasMask = false;
    PackedChannel mask;
};

class SaverState
{
public:
    bool ready = false; // a document was started and not yet saved
    bool saved = false;
    int width = 0;
    int height = 0;
    int channels = 0;
    int colorMode = ZO_MODE_RGB;
    double dpi = 0.0; // 0: no resolution resource
    QByteArray icc;
    std::vector<SaverLayer> layers; // top-down, as added
    int openGroups = 0;
    QList<ZO_GUIDE> guides;
    QList<ZO_Pattern> patterns;
    ZO_SliceData slices;
    bool hasSlices = false;
    QImage compositeSource;
    bool compositeFrozen = false;
    std::vector<PackedChannel> composite;
    QByteArray thumbnailJpeg;
    QSize thumbnailSize;
    qint64 failAfter = -1;

    int colourPlanes() const { return colorMode == ZO_MODE_CMYK ? 4 : 3; }
    bool withAlpha() const { return channels > colourPlanes(); }
};

} // namespace zopsd
