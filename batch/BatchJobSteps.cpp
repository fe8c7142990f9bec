/*
 * Lets the jobs written against IBatchJobSteps run on a CBatchJob, and holds the entry points that
 * start the crop and rename jobs this way. Most calls pass straight through to the job, which owns
 * all the state. Progress is the exception: these jobs report a count of finished sources, which
 * is turned into moves of the job's index. The GIF geometry call is also resolved here, into one
 * gifsicle call.
 */
#include "batch/BatchJobSteps.h"

#include "batch/BatchCrop.h"
#include "batch/BatchGif.h"
#include "batch/BatchJob.h"
#include "batch/BatchRename.h"

#include <gifsicle/Gifsicle.h>

QStringList CBatchJobSteps::sources() const
{
    return m_job.settings().images;
}

bool CBatchJobSteps::running() const
{
    return m_job.keepGoing();
}

void CBatchJobSteps::progress(float current, int total)
{
    Q_UNUSED(total)
    if (current <= 0.0f) {
        // Zero or less begins the job anew at index 0.
        m_job.start();
        return;
    }
    // The job's index follows, so that the image hooks report within the right source.
    const int done = int(current);
    // Sources passed over without a report are skipped first. At index 0, a report of 3 skips to
    // index 2, and advance() then sends 3 and moves to index 3.
    while (m_job.index() < done - 1)
        m_job.skip();
    // A fraction, or a count reported a second time, only moves the bar; advancing again would put
    // the index one source too far.
    if (float(done) == current && m_job.index() == done - 1)
        m_job.advance();
    else
        m_job.reportProgress(current);
}

QString CBatchJobSteps::subFolder(const QString &destDir, const QString &source)
{
    // Sub-folders are asked for outright, so a caller decides by its own setting whether to call
    // this.
    return m_job.outputFolder(destDir, source, true);
}

QString CBatchJobSteps::uniqueFileName(const QString &path)
{
    return CBatchJob::uniqueFileName(path);
}

QString CBatchJobSteps::claimOutput(const QString &path)
{
    return m_job.claimOutput(path);
}

QString CBatchJobSteps::label(const QString &id, const QString &english)
{
    return m_job.label(id, english);
}

bool CBatchJobSteps::replayMode() const
{
    return m_job.settings().replayMode;
}

QString CBatchJobSteps::replaySource(const QString &listed)
{
    return m_job.resolved(listed);
}

void CBatchJobSteps::setReplayOutput(const QString &listed, const QString &output)
{
    m_job.recordOutput(listed, output);
}

QImage CBatchJobSteps::loadImage(const QString &path)
{
    return m_job.load(path).toImage();
}

void CBatchJobSteps::finish(const QStringList &failedNames, const QString &successId, const QString &successEnglish)
{
    // The names join the failures the job has already listed, and must be in before finish()
    // chooses between list and success text.
    for (const QString &name : failedNames)
        m_job.fail(name);
    m_job.finish(successId, successEnglish);
}

void CBatchJobSteps::abort()
{
    m_job.abort();
}

void CBatchJobSteps::message(const QString &id, const QString &english, const QString &tail)
{
    m_job.message(id, english, tail);
}

void CBatchJobSteps::barProgress(float value, int total)
{
    m_job.reportProgress(value, total);
}

void CBatchJobSteps::openMessage(const QString &id, const QString &english, const QString &path)
{
    m_job.openMessage(id, english, path);
}

void batchProcessCrop(CBatchJob &job)
{
    CBatchJobSteps steps(job);
    runBatchCrop(steps, job.params());
}

void batchProcessRename(CBatchJob &job)
{
    CBatchJobSteps steps(job);
    runBatchRename(steps, job.params());
}

// The kind decides which fields of the geometry are read; the others are ignored.
bool runGifGeometry(const QString &source, const QString &output, const GifGeometry &geometry)
{
    switch (geometry.kind) {
    case GifGeometry::Rotate:
        return gifsicleRotate({source}, {output}, geometry.angle);
    case GifGeometry::Scale:
        return gifsicleScale({source}, {output}, geometry.xFactor, geometry.yFactor);
    case GifGeometry::Resize:
        return gifsicleResize({source}, {output}, geometry.width, geometry.height);
    case GifGeometry::Crop:
        return gifsicleCrop({source}, {output}, geometry.rect);
    }
    // Reached only by a value outside the enumeration.
    return false;
}
