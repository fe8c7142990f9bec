/*
 * Links decoded layers into a chain of images in record order. Folder records go into a group list
 * on the head, and the other records become images, apart from section end markers. With two or
 * more layers, a composite image is put in front as the head; a single layer is its own head. The
 * images are held by smart pointers until the chain is linked.
 */
#include "LayerChainBuilder.h"

#include "qimageex/PsdLayerData.h"
#include "qimageex/QImageEx.h"

namespace zopsd {

namespace {

// The reader's guides (direction 0 vertical, as the file has it) as the
// program's (0 a horizontal line, 1 a vertical one).
QList<PsdGuide> programGuides(const QList<ZO_GuideInfo> &guides)
{
    QList<PsdGuide> out;
    for (const ZO_GuideInfo &g : guides) {
        PsdGuide p;
        p.direction = g.direction == 0 ? 1 : 0;
        p.position = g.position;
        out.append(p);
    }
    return out;
}

} // namespace

QImageEx *LayerChainBuilder::build(const Input &in, int &totalLayers)
{
    totalLayers = 0;
    const auto &records = *in.records;
    std::vector<std::unique_ptr<QImageEx>> layers;
    QList<PsdGroupData> groups;
    for (size_t i = 0; i < records.size(); ++i) {
        const PSDLayerRecord &r = *records[i];
        if (r.isGroup()) {
            if (const PsdGroupData *g = r.groupData())
                groups.append(*g);
            continue;
        }
        // Divider type 3 is the hidden PSD record that bounds a group; it has no picture to show.
        if (r.sectionDivider == 3)
            continue;
        // Images are matched by record index, not by layer count. A record without one still gets
        // a blank image, so its place in the chain is kept.
        const QImageEx *decoded = in.images && i < in.images->size() ? (*in.images)[i].get() : nullptr;
        auto image = std::make_unique<QImageEx>(decoded ? *decoded : QImageEx());
        image->setOffset(QPoint(r.left, r.top));
        image->setCmyk(in.cmyk);
        // The image gets its own copy, as the records keep theirs.
        if (const PsdLayerData *data = r.layerData())
            image->setPsdLayerData(new PsdLayerData(*data));
        layers.push_back(std::move(image));
    }
    totalLayers = int(layers.size());
    // Group data is dropped too when the document holds nothing but folders and markers.
    if (layers.empty())
        return nullptr;

    std::unique_ptr<QImageEx> head;
    // The composite is not counted: three layers give a chain of four images and a total of 3.
    if (layers.size() >= 2) {
        head = std::make_unique<QImageEx>(in.composite ? *in.composite : QImageEx());
        head->setOffset(QPoint(0, 0));
        auto *data = new PsdLayerData;
        data->resolution = in.resolution;
        data->guides = programGuides(in.guides);
        head->setPsdLayerData(data);
    } else {
        head = std::move(layers.front());
        layers.clear();
        if (PsdLayerData *data = head->getPsdLayerData())
            data->guides = programGuides(in.guides);
    }
    head->setPsdGroups(groups);
    head->setCmyk(in.cmyk);
    QImageEx *last = head.get();
    for (auto &layer : layers) {
        // Ownership passes from the smart pointer to the chain's raw links here.
        QImageEx *raw = layer.release();
        last->setNext(raw);
        last = raw;
    }
    return head.release();
}

} // namespace zopsd
