#pragma once

#include "zopsdutil/PSDLayerRecord.h"
#include "zopsdutil/PsdTypes.h"

#include <QList>

#include <memory>
#include <vector>

class QImageEx;

namespace zopsd {

// Builds the window's layer chain from decoded records (see
// CZoPsdParser::takeLayerChain).
class LayerChainBuilder
{
public:
    struct Input
    {
        const std::vector<std::unique_ptr<PSDLayerRecord>> *records = nullptr;
        const std::vector<std::unique_ptr<QImageEx>> *images = nullptr; // by record, may hold nulls
        const QImageEx *composite = nullptr;
        QList<ZO_GuideInfo> guides;
        bool cmyk = false;
        double resolution = 72.0;
    };

    // The head of the chain (the caller owns every image), null when the
    // document has no layer records.
    static QImageEx *build(const Input &in, int &totalLayers);
};

} // namespace zopsd
