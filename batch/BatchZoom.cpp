/*
 * Works out target sizes and runs the zoom job over the listed sources. GIFs are handed file to
 * file to the job's geometry step or copied, while other pictures are loaded, scaled in memory and
 * saved. A source that fails goes through the job's own failure handling, which decides whether
 * the loop goes on.
 */
#include "batch/BatchJob.h"
#include "batch/BatchJobs.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

// The product is taken in 64 bits and the fraction is dropped: 333 pixels at 50 percent give 166.
// A very small side can come out as 0, which the job treats as a failure.
QSize batchZoomPercentSize(const QSize &source, int widthPercent, int heightPercent)
{
    return QSize(int(qint64(source.width()) * widthPercent / 100.0),
                 int(qint64(source.height()) * heightPercent / 100.0));
}

QSize batchZoomPixelSize(const QSize &source, int width, int height, bool forceAmplify)
{
    const qint64 w = source.width();
    const qint64 h = source.height();
    if (w <= 0 || h <= 0)
        return QSize();
    // A side of -1 is never larger than the source, so this shortcut needs both sides given.
    if (w < width && h < height && !forceAmplify)
        return source;
    // A side of -1 follows from the other by the source's ratio: 4000 x 3000 with width 800 and
    // height -1 gives 800 x 600. The width comes first because the height is derived from it.
    const qint64 outWidth = width == -1 ? w * height / h : width;
    const qint64 outHeight = height == -1 ? outWidth * h / w : height;
    return QSize(int(qBound<qint64>(-1, outWidth, INT_MAX)), int(qBound<qint64>(-1, outHeight, INT_MAX)));
}

QSize batchZoomGifSize(const QSize &source, int width, int height, bool keepRatio)
{
    if (!keepRatio)
        return QSize(width, height);
    // The side with the larger reduction decides, so the result fits the box: 400 x 200 into 100 x
    // 100 has ratios 4 and 2 and gives 100 x 50.
    const float byWidth = float(source.width()) / float(width);
    const float byHeight = float(source.height()) / float(height);
    if (double(byWidth) > double(byHeight))
        return QSize(width, int(float(source.height()) / byWidth));
    return QSize(int(float(source.width()) / byHeight), height);
}

namespace {

// Large reductions go fast to four times the target first, then smooth; a
// picture not that much larger is scaled smoothly at once (the first pass
// would only enlarge it).
QImageEx zoomed(CBatchJob &job, QImageEx image, const QSize &target)
{
    job.hook(image);
    // Both sides must exceed four times the target. 8000 x 6000 to 800 x 600 passes through 3200 x
    // 2400. The 64-bit comparison also ensures that the int products below cannot overflow.
    if (image.width() > 4 * qint64(target.width()) && image.height() > 4 * qint64(target.height())) {
        image = image.scaled(4 * target.width(), 4 * target.height(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        job.hook(image);
    }
    if (image.isNull())
        return image;
    return image.scaled(target.width(), target.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

void batchProcessZoom(CBatchJob &job)
{
    const BatchJobSettings &settings = job.settings();
    const bool percent = settings.jobKind == QLatin1String("Zoom_0");
    const QString scaleLabel = job.label(QStringLiteral("IDS_LABEL_SCALE"), QStringLiteral("Scale"));

    job.start();
    // The loop has no step of its own: apart from the size limit branch, moving to the next source
    // is left to the job's calls.
    while (job.index() < job.count()) {
        QString listed;
        QString source;
        if (!job.nextSource(listed, source))
            continue;
        const QFileInfo info(source);
        const QString folder = job.outputFolder(settings.destDir, listed, settings.saveSubDir);
        const QString lower = info.suffix().toLower();
        QString output = job.pictureOutput(folder, source, settings.zoomOverwrite, scaleLabel);

        if (lower == QLatin1String("gif")) {
            // A GIF source is never written over.
            if (output == source)
                output = CBatchJob::uniqueFileName(output);
            output = job.claimOutput(output);
            job.setPhase(2);
            bool done = false;
            GifGeometry geometry;
            if (percent) {
                geometry.kind = GifGeometry::Scale;
                geometry.xFactor = settings.width / 100.0;
                geometry.yFactor = settings.height / 100.0;
                done = job.gifGeometry(source, output, geometry);
            } else {
                const QSize size = QImageReader(source).size();
                if (size.width() < settings.width && size.height() < settings.height && !settings.forceAmplify) {
                    // QFile::copy refuses an existing target, so the output is removed first. That
                    // is why the output must already differ from the source here.
                    QFile::remove(output);
                    done = QFile::copy(source, output);
                } else if (size.isValid()) {
                    geometry.kind = GifGeometry::Resize;
                    const QSize target = batchZoomGifSize(size, settings.width, settings.height, settings.keepRatio);
                    geometry.width = target.width();
                    geometry.height = target.height();
                    done = target.width() > 0 && target.height() > 0 && job.gifGeometry(source, output, geometry);
                }
            }
            if (!job.endSource(done, listed, source, output))
                return;
            continue;
        }

        QImageEx image = job.load(source);
        if (image.isNull()) {
            if (!job.skipFailed(source))
                return;
            continue;
        }
        job.setPhase(1);
        const QSize target = percent ? batchZoomPercentSize(image.size(), settings.width, settings.height)
                                     : batchZoomPixelSize(image.size(), settings.width, settings.height,
                                                          settings.forceAmplify);
        // An invalid target of -1 x -1 gives a product of 1 and passes this test; the check for
        // positive sides below catches it.
        if (qint64(target.width()) * target.height() > kBatchZoomMaxPixels) {
            job.message(QStringLiteral("IDS_MAX_IMAGE_SIZE"),
                        QStringLiteral("Scaled image size over 32K*32K, src file : "), source);
            if (!job.keepGoing())
                return job.abort();
            job.advance();
            continue;
        }
        // A target without pixels becomes a null image, so it shares the failure path with a
        // scaling that failed.
        image = target.width() > 0 && target.height() > 0 ? zoomed(job, std::move(image), target) : QImageEx();
        if (image.isNull()) {
            if (!job.skipFailed(source))
                return;
            continue;
        }
        if (!job.saveAndEnd(image, output, listed, source, nullptr, -1))
            return;
    }
    job.reportProgress(float(job.count()));
    job.finish(QStringLiteral("IDS_BATCH_ZOOM_SUCCESS"), QStringLiteral("Scale file success:"));
}
