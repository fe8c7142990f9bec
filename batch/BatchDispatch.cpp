/*
 * Picks the function for a job by its job word and runs it on the calling thread before returning.
 * Words are compared exactly, including case, so a new job needs its own test before the fallback
 * at the end.
 */
#include "batch/BatchCrop.h"
#include "batch/BatchGif.h"
#include "batch/BatchJobs.h"
#include "batch/BatchPdf.h"
#include "batch/BatchProcess.h"
#include "batch/BatchRename.h"
#include "batch/BatchVideo.h"
#include "batch/BatchWatermark.h"

// The job of each job word. The jobs of other files hook in on their own line.
bool CBatchProcessThread::dispatch(CBatchJob &job)
{
    const QString &kind = job.settings().jobKind;
    // The comma runs the job first and then yields true, which means the word was known, not that
    // the job succeeded.
    if (kind == QLatin1String("Transform"))
        return batchProcessTransform(job), true;
    if (kind == QLatin1String("Rotate"))
        return batchProcessRotate(job), true;
    if (kind == QLatin1String("Zoom_0") || kind == QLatin1String("Zoom_1"))
        return batchProcessZoom(job), true;
    if (kind == QLatin1String("Crop"))
        return batchProcessCrop(job), true;
    if (kind == QLatin1String("Rename"))
        return batchProcessRename(job), true;
    if (kind == QLatin1String("Watermark"))
        return batchProcessWatermark(job), true;
    if (kind == QLatin1String("GenPDF"))
        return batchProcessGenPDF(job), true;
    if (kind == QLatin1String("Pdf2Png"))
        return batchProcessPdf2Png(job), true;
    if (kind == QLatin1String("Pic2Video"))
        return batchProcessPic2Video(job), true;
    // An unknown word is reported through the job itself, and the caller gets false.
    job.notAvailable(kind);
    return false;
}

// The GIF geometry of all frames, through gifsicle.
bool CBatchJob::gifGeometry(const QString &source, const QString &output, const GifGeometry &geometry)
{
    return runGifGeometry(source, output, geometry);
}
