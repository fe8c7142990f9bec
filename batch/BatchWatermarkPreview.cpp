/*
 * Builds the watermark preview: one batch picture is chosen, decoded at reduced size, copied,
 * drawn on and passed to the host, which is then told to refresh its pages. The reduced picture is
 * cached together with its path, so a change of settings alone redraws without decoding again.
 * Clearing the path is enough to force a fresh decode, because the cache counts only when the path
 * matches.
 */
#include "batch/BatchWatermarkPreview.h"
#include "batch/BatchCropPreview.h"

#include "batch/BatchJob.h"
#include "batch/BatchWatermark.h"
#include "util/KVLog.h"

#include <QFileInfo>
#include <QImageReader>

namespace {
const QString kPagePicture = QStringLiteral("WatermarkImage");
const QString kBigPicture = QStringLiteral("WatermarkPreviewImage");
} // namespace

CBatchWatermarkPreview::CBatchWatermarkPreview(IBatchPreviewHost &host, Loader documentLoader)
    : m_host(host)
    , m_loader(std::move(documentLoader))
{
}

QImage CBatchWatermarkPreview::loadReduced(const QString &path) const
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (CBatchJob::isNativeDocument(suffix) || suffix == QLatin1String("psd"))
        return m_loader ? m_loader(path) : QImage();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // When the header gives no size, the picture is decoded whole. A 4000 x 3000 source is decoded
    // at 800 x 600.
    if (size.isValid() && qint64(size.width()) * size.height() > 640000)
        reader.setScaledSize(size.scaled(800, 800, Qt::KeepAspectRatio));
    return reader.read();
}

void CBatchWatermarkPreview::update(const QVariantMap &command)
{
    writeLog(QStringLiteral("CBatchProcess::batchProcessWatermarkUpdateImage()"));
    const QStringList images = m_host.batchImages();
    if (images.isEmpty()) {
        m_host.setPreviewPicture(kPagePicture, QImage());
        m_host.refreshPreviewPages();
        return;
    }
    // This branch sets only the page picture and leaves the cached one alone.
    if (command.value(QStringLiteral("previewImageType")).toInt() == 1) {
        m_host.setPreviewPicture(kPagePicture, loadReduced(images.first()));
        m_host.refreshPreviewPages();
        return;
    }
    const CBatchWatermarkSettings settings = CBatchWatermarkSettings::fromMap(command);
    if (settings.implicit()) {
        writeLog(QStringLiteral("This function is not supported yet, abort!"));
        return;
    }
    // 1-based; 0 and numbers past the list show the nearest end. A page that
    // has not been told the index yet sends none: the batch view's is shown.
    const QString key = QStringLiteral("curSelectedImageIndex");
    const int wanted = command.contains(key) ? command.value(key).toInt() - 1 : m_host.batchPreviewIndex();
    const int index = qBound(0, wanted, images.size() - 1);
    const QString source = images.at(index);
    if (m_image.isNull() || m_source != source) {
        // The cache is emptied before loading, so a failed decode cannot leave the former picture
        // behind and the next update tries again. The host keeps what it last showed.
        m_source.clear();
        m_image = QImage();
        const QImage loaded = loadReduced(source);
        if (loaded.isNull())
            return;
        m_image = loaded;
        m_source = source;
    }
    // The watermark is drawn in place, so it goes on a copy; drawing on the cached picture would
    // pile up marks with each update.
    QImage shown = m_image.copy();
    const CBatchWatermarkPicture picture(settings.picture, m_loader);
    const QFont font = settings.font(settings.fontPixelSize);
    const QSize textSize = picture.isNull() ? batchWatermarkTextSize(settings.text, font) : QSize();
    if (!batchDrawWatermark(shown, settings, font, textSize, picture.isNull() ? nullptr : &picture))
        return;
    m_host.setPreviewPicture(kPagePicture, shown);
    m_host.setPreviewPicture(kBigPicture, shown);
    m_host.refreshPreviewPages();
}
