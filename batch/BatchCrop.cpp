/*
 * Cuts one rectangle out of each source of a batch job, one source after another. The command is
 * read once at the start; then each pass finds the file, builds an output name, cuts, saves and
 * moves the progress on. A source that fails is noted by name and the loop goes on, so one bad
 * file does not end the job. The check before the job reads its settings through the same fromMap,
 * so the question and the cut work on the same numbers.
 */
#include "batch/BatchCrop.h"

#include "batch/BatchCropGeometry.h"
#include "batch/BatchJob.h"
#include "batch/BatchJobSteps.h"
#include "batch/BatchSave.h"
#include "util/KVLog.h"

#include <gifsicle/Gifsicle.h>

#include <QFileInfo>
#include <QImageReader>

void runBatchCrop(IBatchJobSteps &steps, const QVariantMap &command)
{
    const QStringList sources = steps.sources();
    const int n = sources.size();
    const QString destDir = command.value(QStringLiteral("destDir")).toString();
    const bool sourceDir = command.value(QStringLiteral("isSourceDir")).toBool();
    const bool keepName = command.value(QStringLiteral("isOverwrite")).toBool();
    const bool saveSubDir = command.value(QStringLiteral("idSaveSubDir")).toBool();
    const CBatchCropSettings settings = CBatchCropSettings::fromMap(command);
    const QString firstFolder = n > 0 ? QFileInfo(sources.first()).path() : QString();
    const QString cropMark = steps.label(QStringLiteral("IDS_CROPPING"), QStringLiteral("Crop"));
    QStringList failed;
    steps.progress(0, n);

    for (int i = 0; i < n; ++i) {
        const QString listed = sources.at(i);
        // A replay may read another file than the listed one. The listed path stays the key for
        // the subfolder, the recorded output and the name in the failure list.
        const QString source = steps.replayMode() ? steps.replaySource(listed) : listed;
        const QFileInfo info(source);
        bool ok = false;
        QString output;
        if (info.fileName().isEmpty() || !info.isFile()) {
            writeLog(QStringLiteral("batch crop: no source ") + source);
        } else {
            // A subfolder of destDir wins over the source folder, which wins over destDir. With
            // isSourceDir, every output goes to the first source's folder, also for sources listed
            // from other folders.
            const QString folder = saveSubDir ? steps.subFolder(destDir, listed) : sourceDir ? firstFolder : destDir;
            const QString suffix = info.suffix();
            const QString lower = suffix.toLower();
            if (CBatchJob::isNativeDocument(lower) || lower == QLatin1String("psd")) {
                // The picture inside is written as a JPEG beside, never over, an older one.
                output = steps.uniqueFileName(
                    folder + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('-')
                    + steps.label(QStringLiteral("IDS_LABEL_CONVERSION"), QStringLiteral("Conversion"))
                    + QStringLiteral(".jpg"));
            } else if (!sourceDir || keepName) {
                output = folder + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('.') + suffix;
            } else {
                // Saving beside the source without isOverwrite needs a different name: with the
                // default word, a.png becomes a-Crop.png.
                output = folder + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('-') + cropMark
                         + QLatin1Char('.') + suffix;
            }
            if (lower == QLatin1String("gif")) {
                // Every frame is cut; a GIF is never written over.
                output = steps.claimOutput(steps.uniqueFileName(output));
                const QSize size = QImageReader(source).size();
                const QRect rect = settings.rectOn(size);
                ok = size.isValid() && gifsicleCrop({source}, {output}, rect);
            } else {
                const QImage image = steps.loadImage(source);
                const QRect rect = image.isNull() ? QRect() : settings.rectOn(image.size());
                // QImage::copy returns the whole picture for a null rectangle, so a cut that
                // leaves nothing has to stop here and count as failed.
                if (rect.width() > 0 && rect.height() > 0) {
                    output = steps.claimOutput(output);
                    ok = batchSaveImage(image.copy(rect), output);
                }
            }
        }
        if (ok) {
            if (steps.replayMode())
                steps.setReplayOutput(listed, output);
        } else {
            const QString name = QFileInfo(listed).fileName();
            failed << (name.isEmpty() ? listed : name);
        }
        // Tested after the source is done and its output recorded, so a stop takes effect between
        // pictures. The job then ends through abort, without the finish call.
        if (!steps.running()) {
            steps.abort();
            return;
        }
        steps.progress(i + 1, n);
    }
    steps.finish(failed, QStringLiteral("IDS_BATCH_CROP_SUCCESS"), QStringLiteral("Batch crop success:"));
}

bool batchCropPrecheck(const QVariantMap &command, const QVariantList &sizes,
                       const std::function<bool()> &continueAnyway)
{
    const CBatchCropSettings settings = CBatchCropSettings::fromMap(command);
    for (const QVariant &value : sizes) {
        const QSize size = value.toSize();
        // QSize counts 0 x 0 as valid, hence the isEmpty test: margins of 0 would otherwise read
        // as exceeding it.
        if (size.isValid() && !size.isEmpty() && settings.exceeds(size))
            return continueAnyway();
    }
    return true;
}
