/*
 * Turns the listed pictures and writes the results under names chosen from the folder settings.
 * GIF files go to job.gifGeometry as files, while the others are loaded, turned in memory and
 * saved. Both ways end a source through the job, whose false answer leaves the function without
 * the closing message.
 */
#include "batch/BatchJob.h"
#include "batch/BatchJobs.h"

#include <QFileInfo>
#include <QImageReader>

// The angles -90 and -180 ask for a shape, not a turn: -90 turns a 4000x3000 picture by 90 to
// stand upright and leaves a 3000x4000 one, -180 does the reverse. Square pictures get 0 for both;
// other angles pass unchanged.
int batchRotateAngle(int angle, int width, int height)
{
    if (angle == -90)
        return width > height ? 90 : 0;
    if (angle == -180)
        return width < height ? 90 : 0;
    return angle;
}

void batchProcessRotate(CBatchJob &job)
{
    const QVariantMap &params = job.params();
    const int angle = params.value(QStringLiteral("angle")).toInt();
    const QString destDir = params.value(QStringLiteral("destDir")).toString();
    const bool isSourceDir = params.value(QStringLiteral("isSourceDir")).toBool();
    const bool isOverwrite = params.value(QStringLiteral("isOverwrite")).toBool();
    const bool subFolder = params.value(QStringLiteral("idSaveSubDir")).toBool();
    const QString rotateLabel = job.label(QStringLiteral("IDS_LABEL_ROTATE"), QStringLiteral("Rotate"));

    job.start();
    while (job.index() < job.count()) {
        QString listed;
        QString source;
        if (!job.nextSource(listed, source))
            continue;
        const QFileInfo info(source);
        QString folder = isSourceDir ? info.path() : destDir;
        if (subFolder)
            folder = job.outputFolder(destDir, listed, true);
        const QString lower = info.suffix().toLower();
        QString output = job.pictureOutput(folder, source, !isSourceDir || isOverwrite, rotateLabel);

        if (lower == QLatin1String("gif")) {
            // A GIF source is never written over.
            if (output == source)
                output = CBatchJob::uniqueFileName(output);
            output = job.claimOutput(output);
            int turn = angle;
            // The picture is not loaded on this path, so its size comes from the reader. An
            // unknown size is -1 x -1 and counts as square: -90 then gives no turn.
            if (angle < 0) {
                const QSize size = QImageReader(source).size();
                turn = batchRotateAngle(angle, size.width(), size.height());
            }
            job.setPhase(2);
            GifGeometry geometry;
            geometry.kind = GifGeometry::Rotate;
            geometry.angle = turn;
            if (!job.endSource(job.gifGeometry(source, output, geometry), listed, source, output))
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
        const int turn = batchRotateAngle(angle, image.width(), image.height());
        // A whole turn changes nothing, so such a picture skips the rotation and is saved as
        // loaded.
        if (turn % 360 != 0) {
            job.hook(image);
            image = image.rotated(double(turn), 0u);
        }
        if (image.isNull()) {
            if (!job.skipFailed(source))
                return;
            continue;
        }
        if (!job.saveAndEnd(image, output, listed, source, nullptr, -1))
            return;
    }
    job.reportProgress(float(job.count()));
    job.finish(QStringLiteral("IDS_BATCH_ROTATE_SUCCESS"), QStringLiteral("Rotate file success:"));
}
