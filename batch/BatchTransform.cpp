/*
 * Converts the listed pictures to the format in the job's settings. A source goes through naming,
 * loading, an optional whitening and saving; one that would be its own output is failed before it
 * is loaded. The job object keeps the index, and a false answer from skipFailed or saveAndEnd
 * leaves the function without calling finish.
 */
#include "batch/BatchJob.h"
#include "batch/BatchJobs.h"

#include <QFileInfo>

namespace {

// A JPEG has no transparency: fully transparent pixels become white, the
// others keep their colour.
void whitenTransparent(QImageEx &image)
{
    // The loop below reads pixels as 32-bit QRgb values, so other formats are converted first.
    if (image.format() != QImage::Format_ARGB32)
        image = QImageEx(image.convertToFormat(QImage::Format_ARGB32));
    for (int y = 0; y < image.height(); ++y) {
        auto *pixel = reinterpret_cast<QRgb *>(image.scanLineEx(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(pixel[x]) == 0)
                pixel[x] = qRgba(255, 255, 255, 0);
    }
}

} // namespace

void batchProcessTransform(CBatchJob &job)
{
    const BatchJobSettings &settings = job.settings();
    // Held for the whole run because saveAndEnd gets a pointer into it.
    const QByteArray format = settings.fileFormat.toLocal8Bit();
    job.start();
    while (job.index() < job.count()) {
        QString listed;
        QString source;
        if (!job.nextSource(listed, source))
            continue;
        const QFileInfo info(source);
        const QString suffix = info.suffix().toLower();
        const QString folder = job.outputFolder(settings.destDir, listed, settings.saveSubDir);
        const QString base = job.documentBaseName(info.completeBaseName(), suffix);
        QString output = QStringLiteral("%1/%2.%3").arg(folder, base, settings.fileFormat);
        // A free name is sought when documentBaseName changed the base; with the source's own base
        // an existing output keeps its name.
        if (base != info.completeBaseName() && QFileInfo::exists(output))
            output = CBatchJob::uniqueFileName(output);
        // Never written over its own source: listed, and the run goes on.
        if (output == source) {
            job.fail(source);
            job.advance();
            continue;
        }

        QImageEx image = job.load(source);
        if (image.isNull()) {
            if (!job.skipFailed(source))
                return;
            continue;
        }
        if (suffix == QLatin1String("png") && QFileInfo(output).suffix().toLower() == QLatin1String("jpg")
            && image.hasAlphaChannel())
            whitenTransparent(image);
        if (!job.saveAndEnd(image, output, listed, source, format.constData(), settings.quality))
            return;
    }
    job.finish(QStringLiteral("IDS_BATCH_TRANSFORM_SUCCESS"), QStringLiteral("Transform file success:"));
}
