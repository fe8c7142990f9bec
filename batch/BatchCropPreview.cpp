/*
 * Supplies the picture for the crop page and the big preview from one decoded copy. An update
 * decodes only when the current source differs from the kept one, then hands the picture to both
 * providers before the pages reload. Opening the big preview reuses that copy and does nothing
 * until an update has loaded one.
 */
#include "batch/BatchCropPreview.h"

#include "batch/BatchJob.h"
#include "batch/BatchProcess.h"

#include <framework/IFramework.h>

#include <QFileInfo>
#include <QImageReader>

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
        // Cleared before loading, so after a failure the old picture stays but matches no source,
        // and the next update tries again.
        m_source.clear();
        const QImage loaded = m_loader(source);
        if (loaded.isNull())
            return;
        m_image = loaded;
        m_source = source;
    }
    // The results are ignored, as either page may be closed.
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

QImage CBatchCropPreview::loadPicture(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (CBatchJob::isNativeDocument(suffix)) {
        QImage preview;
        return getBrumellePreviewImage(preview, path) ? preview : QImage();
    }
    if (suffix == QLatin1String("psd"))
        return CBatchProcess::loadPsdImage(path).toImage();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
}
