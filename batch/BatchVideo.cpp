/*
 * Makes one video from the listed sources in two stages: the sources are turned into picture files
 * where needed, then an encoder gets the list. The encoder is passed in as a function, and the job
 * steps travel through it as a void pointer to the two callbacks, which move the bar and answer
 * whether to go on. The encoder's result and the list of sources left out together decide the
 * closing message.
 */
#include "batch/BatchVideo.h"

#include "batch/BatchJob.h"
#include "batch/BatchJobSteps.h"
#include "util/KVLog.h"

#include <pic2video/pic2video.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

// After the reset of the bar: the failure message of a result; the results
// without one of their own say that no video was made.
void showVideoMessage(IBatchJobSteps &steps, int kind)
{
    steps.barProgress(1.0f, 1);
    if (kind == pic2video::ProcessTooLarge)
        steps.message(QStringLiteral("IDS_VIDEO_RESOLUTION_TOO_BIG"),
                      QStringLiteral("The original image exceeds the maximum video size of 1920*1080 pixels. Please use "
                                     "custom size in the target file parameters to synthesize the video."),
                      QString());
    else
        steps.message(QStringLiteral("IDS_VIDEO_FAILED"), QStringLiteral("Failed to generate video."), QString());
}

} // namespace

namespace BatchVideo {

Encoder libraryEncoder(const QString &pluginFolder)
{
    return [pluginFolder](const QVariantMap &command, const QStringList &pictures, void (*progress)(void *, int, int),
                          bool (*keepGoing)(void *), void *context) {
        QString folder = pluginFolder;
        pic2video encoder(folder);
        const int result = encoder.process(command, pictures, progress, keepGoing, context);
        // A stopped run is no failure and is not logged.
        if (result != pic2video::ProcessDone && result != pic2video::ProcessStopped)
            writeLog(QStringLiteral("batch video failed (%1): %2").arg(result).arg(encoder.lastError()));
        return result;
    };
}

QStringList preparePictures(IBatchJobSteps &steps, const QStringList &sources, const QString &workFolder,
                            QStringList &leftOut)
{
    QDir work(workFolder);
    if (!work.exists())
        QDir().mkpath(workFolder);
    // Files of an earlier run go first. The folder must hold nothing worth keeping, as hidden and
    // system files are removed too.
    for (const QString &name : work.entryList(QDir::Files | QDir::Hidden | QDir::System))
        work.remove(name);

    QStringList pictures;
    // A stop ends the loop early and leaves the lists incomplete, so the caller asks running()
    // again before it uses them.
    for (int i = 0; i < sources.size() && steps.running(); ++i) {
        const QString &source = sources[i];
        const QString suffix = QFileInfo(source).suffix().toLower();
        const bool document = CBatchJob::isNativeDocument(suffix);
        if (document || suffix == QLatin1String("psd")) {
            const QImage picture = steps.loadImage(source);
            // The index keeps names apart when sources from different folders share one: the
            // fourth source gives 3preview_01.jpg or psd_3.jpg.
            const QString path = document ? work.filePath(QStringLiteral("%1preview_01.jpg").arg(i))
                                          : work.filePath(QStringLiteral("psd_%1.jpg").arg(i));
            if (!picture.isNull() && picture.save(path, "JPG")) {
                pictures << path;
                continue;
            }
        } else if (QImageReader(source).canRead()) {
            // Handed on from where it lies. canRead is a quick test, not a decoding, so a damaged
            // file can still pass.
            pictures << source;
            continue;
        }
        // Reached by documents and PSD files that could not be loaded or saved, and by files that
        // no reader accepts.
        leftOut << QFileInfo(source).fileName();
    }
    return pictures;
}

void progressCallback(void *context, int value, int total)
{
    // The context must be made from an IBatchJobSteps pointer: a void pointer made from a derived
    // class's pointer need not point to that base.
    if (context)
        static_cast<IBatchJobSteps *>(context)->barProgress(float(value), total);
}

bool continueCallback(void *context)
{
    // Without a context the answer is false, which asks the encoder to stop.
    return context && static_cast<IBatchJobSteps *>(context)->running();
}

} // namespace BatchVideo

void runBatchPic2Video(IBatchJobSteps &steps, const QVariantMap &command, const QString &workFolder,
                       const BatchVideo::Encoder &encoder)
{
    writeLog(QStringLiteral("CBatchProcess::batchProcessPic2Video()"));
    const QStringList sources = steps.sources();
    steps.barProgress(0.0f, int(sources.size()));
    QStringList leftOut;
    const QStringList pictures = BatchVideo::preparePictures(steps, sources, workFolder, leftOut);
    if (!steps.running()) {
        steps.abort();
        return;
    }
    // Beside the sources means beside the first listed one, not its picture in the working folder.
    QVariantMap map = command;
    if (map.value(QStringLiteral("isSourceDir")).toBool()) {
        // From here on map, not command, tells the target folder: for a first source /p/a.psd,
        // destDir becomes /p.
        map.insert(QStringLiteral("destDir"), QFileInfo(sources.value(0)).path());
        map.insert(QStringLiteral("isSourceDir"), false);
    }
    // With no picture the encoder is not called and the job counts as failed.
    const int result = pictures.isEmpty() ? int(pic2video::ProcessFailed)
                                          : encoder(map, pictures, &BatchVideo::progressCallback,
                                                    &BatchVideo::continueCallback, &steps);
    const QString successId = QStringLiteral("IDS_BATCH_VIDEO_SUCCESS");
    const QString success = QStringLiteral("Compose video success:");
    if (result == pic2video::ProcessStopped) {
        steps.abort();
        return;
    }
    if (result != pic2video::ProcessDone) {
        showVideoMessage(steps, result);
        // The sources left out are named after the failure.
        if (!leftOut.isEmpty())
            steps.finish(leftOut, successId, success);
        return;
    }
    // Sources left out come before "isAIGC": openMessage is reached only when the list is empty.
    if (!leftOut.isEmpty())
        steps.finish(leftOut, successId, success);
    else if (map.value(QStringLiteral("isAIGC")).toBool())
        steps.openMessage(successId, success, map.value(QStringLiteral("destDir")).toString());
    else
        steps.finish({}, successId, success);
}

void batchProcessPic2Video(CBatchJob &job)
{
    CBatchJobSteps steps(job);
    runBatchPic2Video(steps, job.params(), job.settings().workFolder,
                      BatchVideo::libraryEncoder(job.settings().pluginFolder));
}
