#include "batch/BatchCropPreview.h"

namespace {
const QString kPagePicture = QStringLiteral("WatermarkImage");
const QString kBigPicture = QStringLiteral("CropPreviewImage");
} // namespace

CBatchCropPreview::CBatchCropPreview(IBatchPreviewHost &host, Loader loader)
    : m_host(host)
    , m_loader(std::move(loader))
{
}

void CBatchCropPreview::update()
{
    const QStringList images = m_host.batchImages();
    const int index = m_host.batchPreviewIndex();
    if (index < 0 || index >= images.size())
        return;
    const QString source = images.at(index);
    if (m_image.isNull() || m_source != source) {
        m_source.clear();
        const QImage loaded = m_loader(source);
        if (loaded.isNull())
            return;
        m_image = loaded;
        m_source = source;
    }
    m_host.setPreviewPicture(kPagePicture, m_image);
    m_host.setPreviewPicture(kBigPicture, m_image);
    m_host.refreshPreviewPages();
}

void CBatchCropPreview::showBig()
{
    if (m_image.isNull())
        return;
    m_host.setPreviewPicture(kBigPicture, m_image);
    m_host.refreshPreviewPages();
}
