#include "batch/BatchJobs.h"
#include "batch/BatchProcess.h"

// The job of each job word. The jobs of other files hook in on their own line.
bool CBatchProcessThread::dispatch(CBatchJob &job)
{
    const QString &kind = job.settings().jobKind;
    if (kind == QLatin1String("Transform"))
        return batchProcessTransform(job), true;
    if (kind == QLatin1String("Rotate"))
        return batchProcessRotate(job), true;
    if (kind == QLatin1String("Zoom_0") || kind == QLatin1String("Zoom_1"))
        return batchProcessZoom(job), true;
    if (kind == QLatin1String("Crop"))
        return job.notAvailable(kind), false; // JOB HOOK crop: batchProcessCrop(job)
    if (kind == QLatin1String("Rename"))
        return job.notAvailable(kind), false; // JOB HOOK rename: batchProcessRename(job)
    job.notAvailable(kind);
    return false;
}

// The GIF geometry of all frames. JOB HOOK gif: the GIF driver answers here.
bool CBatchJob::gifGeometry(const QString &source, const QString &output, const GifGeometry &geometry)
{
    Q_UNUSED(source)
    Q_UNUSED(output)
    Q_UNUSED(geometry)
    return false; // JOB HOOK gif: return runGifGeometry(*this, source, output, geometry);
}
