/*
 * Keeps the state a running batch job shares between its steps: the current source index, the
 * phase, the stop flag, the failed names and the paths already written. A source goes through
 * nextSource(), load(), then save() and endSource(), and those last two, like skipFailed(), move
 * the index on. Progress and messages leave as signals of the thread object. The image hook reads
 * index and phase to place the bar, so both must be right before a load or save begins.
 */
#include "batch/BatchJob.h"

#include "batch/BatchProcess.h"

#include "util/KVLog.h"

#include <framework/IFramework.h>
#include <qimageex/JpegColourInfo.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Text id and English default in pairs; the null pair ends the table, so a reader can walk it
// without a count.
const char *const kBatchJobLabels[][2] = {
    {"IDS_CROPPING", "Crop"},
    {"IDS_LABEL_CONVERSION", "Conversion"},
    {"IDS_LABEL_ROTATE", "Rotate"},
    {"IDS_LABEL_SCALE", "Scale"},
    {"IDS_LABEL_WATERMARK", "Watermark"},
    {nullptr, nullptr},
};

// The thread and the stop flag are held by reference and must outlive the job. The settings are a
// member of the job's own, which is what lets recordOutput() change the replay map.
CBatchJob::CBatchJob(CBatchProcessThread &thread, const BatchJobSettings &settings, const std::atomic<bool> &running)
    : m_thread(thread), m_settings(settings), m_running(running)
{
}

void CBatchJob::start()
{
    m_index = 0;
    m_phase = 0;
    reportProgress(0.0f);
}

void CBatchJob::advance()
{
    // Reported before the index moves: finishing source 0 of 5 puts the bar at 1, and the hook
    // then works from index 1.
    reportProgress(float(m_index + 1));
    ++m_index;
}

void CBatchJob::reportProgress(float value)
{
    emit m_thread.jobProgress(value, count());
}

void CBatchJob::reportProgress(float value, int total)
{
    emit m_thread.jobProgress(value, total);
}

// Example for source 3 at 50 percent of its save: a Transform gives 3 + 0.35 + 0.325 = 3.675,
// another job 3 + 0.7 + 0.15 = 3.85. A phase without a weight of its own takes the bare
// percentage, as a Transform does in phase 1.
float CBatchJob::progressValue(const QString &command, int index, int phase, int percent)
{
    const double e = percent / 100.0;
    double part = e;
    if (command == QLatin1String("BatchTransform")) {
        if (phase == 0)
            part = 0.35 * e;
        else if (phase == 2)
            part = 0.35 + 0.65 * e;
    } else if (phase == 0) {
        part = 0.1 * e;
    } else if (phase == 1) {
        part = 0.1 + 0.6 * e;
    } else if (phase == 2) {
        part = 0.7 + 0.3 * e;
    }
    return float(index + part);
}

bool CBatchJob::imageProgressCallback(void *context, int percent)
{
    auto *job = static_cast<CBatchJob *>(context);
    if (!job)
        return false;
    // A repeat of the same percent, phase and index sends no signal but still answers with the
    // stop flag, so a stop is noticed even when the bar stands still.
    if (percent == job->m_lastPercent && job->m_phase == job->m_lastPhase && job->m_index == job->m_lastIndex)
        return job->keepGoing();
    job->m_lastPercent = percent;
    job->m_lastPhase = job->m_phase;
    job->m_lastIndex = job->m_index;
    // Once stopped, the bar goes to its full value instead of to the part of the source that was
    // done.
    if (job->keepGoing())
        job->reportProgress(progressValue(job->m_settings.command, job->m_index, job->m_phase, percent));
    else
        job->reportProgress(float(job->count()));
    return job->keepGoing();
}

QString CBatchJob::resolved(const QString &listed) const
{
    // A source without a recorded output is read from where it was listed. With a.jpg recorded as
    // out/a.png, the next lookup of a.jpg gives out/a.png.
    if (m_settings.replayMode)
        return m_settings.replayPaths.value(listed, listed);
    return listed;
}

void CBatchJob::recordOutput(const QString &listed, const QString &output)
{
    // Keyed by the listed path, not by the one read, so a later output for the same source
    // replaces the earlier one.
    if (m_settings.replayMode)
        m_settings.replayPaths.insert(listed, output);
}

void CBatchJob::fail(const QString &path)
{
    m_failed << QFileInfo(path).fileName();
}

// With base D:/out and root D:/pics, the source D:/pics/a/b/x.jpg has the rest "/a/b" and gives
// D:/out/a/b. A source directly in the root gives base. The slash added to the root in the test
// keeps D:/pics2 from counting as part of D:/pics.
QString CBatchJob::subFolderOf(const QString &base, const QString &source, const QString &rootFolder)
{
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(source));
    const QString folder = clean.left(clean.lastIndexOf(QLatin1Char('/')));
    const QString root = QDir::cleanPath(QDir::fromNativeSeparators(rootFolder));
    // A source outside the root folder keeps no sub-folder, so no output
    // lands outside the output folder.
    if (root.isEmpty() || !(folder == root || folder.startsWith(root + QLatin1Char('/'))))
        return base;
    const QString rest = folder.mid(root.size());
    return rest.isEmpty() ? base : QDir::cleanPath(base + rest);
}

QString CBatchJob::outputFolder(const QString &base, const QString &source, bool subFolder) const
{
    // Without sub-folders base comes back as it is, and is not created here.
    if (!subFolder)
        return base;
    const QString folder = subFolderOf(base, source, m_settings.rootFolder);
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    return folder;
}

// photo.jpg becomes photo(1).jpg, then photo(2).jpg, until a name is free. The name is cut at its
// first dot; a name that begins with a dot is kept whole and gets no suffix after the number. The
// answer holds only for the moment of the check, as nothing is created.
QString CBatchJob::uniqueFileName(const QString &path)
{
    if (!QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QString fileName = info.fileName();
    const int dot = fileName.indexOf(QLatin1Char('.'));
    const QString name = dot > 0 ? fileName.left(dot) : fileName;
    const QString suffix = info.suffix();
    for (int n = 1;; ++n) {
        const QString candidate = suffix.isEmpty() || dot <= 0
                                      ? QStringLiteral("%1/%2(%3)").arg(info.path(), name).arg(n)
                                      : QStringLiteral("%1/%2(%3).%4").arg(info.path(), name).arg(n).arg(suffix);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

bool CBatchJob::isNativeDocument(const QString &suffix)
{
    static const QStringList kNative = {QStringLiteral("zqd"), QStringLiteral("zqt"), QStringLiteral("qvd"),
                                        QStringLiteral("qvt"), QStringLiteral("qwd"), QStringLiteral("qwt")};
    return kNative.contains(suffix.toLower());
}

QString CBatchJob::label(const QString &id, const QString &defaultText) const
{
    return m_settings.labels.value(id, defaultText);
}

QString CBatchJob::documentBaseName(const QString &base, const QString &suffix) const
{
    const QString lower = suffix.toLower();
    if (isNativeDocument(lower) || lower == QLatin1String("psd"))
        return QStringLiteral("%1-%2").arg(base, label(QStringLiteral("IDS_LABEL_CONVERSION"), QStringLiteral("Conversion")));
    return base;
}

// With the label Crop, cat.png gives cat-Crop.png, or cat.png when ownName is set. With the
// default conversion label, cat.psd gives cat-Conversion-Crop.jpg or cat-Conversion.jpg, since
// these documents are not written back in their own format.
QString CBatchJob::pictureOutput(const QString &folder, const QString &source, bool ownName,
                                 const QString &label) const
{
    const QFileInfo info(source);
    const QString lower = info.suffix().toLower();
    const bool document = isNativeDocument(lower) || lower == QLatin1String("psd");
    const QString base = documentBaseName(info.completeBaseName(), lower);
    const QString suffix = document ? QStringLiteral("jpg") : info.suffix();
    const QString output = ownName ? QStringLiteral("%1/%2.%3").arg(folder, base, suffix)
                                   : QStringLiteral("%1/%2-%3.%4").arg(folder, base, label, suffix);
    return document && QFileInfo::exists(output) ? uniqueFileName(output) : output;
}

QImageEx CBatchJob::load(const QString &path)
{
    m_phase = 0;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (isNativeDocument(suffix)) {
        QImage preview;
        if (!getBrumellePreviewImage(preview, path))
            return QImageEx();
        return QImageEx(preview);
    }
    if (suffix == QLatin1String("psd"))
        return CBatchProcess::loadPsdImage(path, &CBatchJob::imageProgressCallback, this);
    // Qt shows a JPEG cut short, grey where its data is missing: a batch
    // would write that as if it were the picture.
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QImageEx();
        // peek() leaves the read position at the start, so the completeness check sees the whole
        // file. The enclosing block closes the file before the image opens it again.
        const QByteArray head = file.peek(2);
        if (head == QByteArray("\xff\xd8") && !qimageex::jpegIsComplete(file))
            return QImageEx();
    }
    QImageEx image;
    image.setProgressCallback(&CBatchJob::imageProgressCallback, this);
    image.setAutoTransform(true);
    if (!image.load(path))
        return QImageEx();
    return image;
}

QString CBatchJob::claimOutput(const QString &output)
{
    QString path = output;
    // The set holds cleaned paths, so two spellings of one path match. If a/x.png and b/x.png both
    // go to out/x.png, the second becomes out/x(1).png once the first is on disk.
    if (m_settings.keepBothOnConflict || m_written.contains(QDir::cleanPath(path)))
        path = uniqueFileName(path);
    m_written.insert(QDir::cleanPath(path));
    return path;
}

bool CBatchJob::save(const QImageEx &image, QString &output, const char *format, int quality)
{
    m_phase = 2;
    output = claimOutput(output);
    // The image passed in is const, so the hook goes into a local one.
    QImageEx hooked(image);
    hook(hooked);
    // The write is atomic: a failed one leaves what was at output before.
    const bool saved = hooked.save(output, format, quality);
    if (!saved)
        writeLog(QStringLiteral("batch save failed: ") + output);
    return saved;
}

// False here means that this source was passed over, not that the job was stopped; the stop flag
// is not read. The index has already moved on, so the caller must not advance again.
bool CBatchJob::nextSource(QString &listed, QString &source)
{
    listed = this->source(m_index);
    source = listed;
    // The listed file must exist even in a replay, where the file read may be another one.
    if (!QFileInfo::exists(listed)) {
        fail(listed);
        advance();
        return false;
    }
    source = resolved(listed);
    // A name such as ".jpg" has nothing before its last dot, so no output name could be built from
    // it.
    if (QFileInfo(source).completeBaseName().isEmpty()) {
        fail(source);
        advance();
        return false;
    }
    return true;
}

bool CBatchJob::skipFailed(const QString &source)
{
    // The stop is tested first, because a load broken off by a stop also gives no picture and must
    // not be listed as failed.
    if (!keepGoing()) {
        abort();
        return false;
    }
    fail(source);
    advance();
    return true;
}

bool CBatchJob::endSource(bool done, const QString &listed, const QString &source, const QString &output)
{
    // Recorded before the stop is tested: an output that was written stays known to the replay
    // even when the job ends here.
    if (done)
        recordOutput(listed, output);
    if (!keepGoing()) {
        abort();
        return false;
    }
    if (!done)
        fail(source);
    advance();
    return true;
}

bool CBatchJob::saveAndEnd(const QImageEx &image, QString &output, const QString &listed, const QString &source,
                           const char *format, int quality)
{
    const bool saved = save(image, output, format, quality);
    return endSource(saved, listed, source, output);
}

// Sent in place of finish(); the failed names gathered so far are not shown.
void CBatchJob::abort()
{
    // A playback says once that it was stopped, whichever step ran.
    if (!m_settings.replayMode)
        message(QStringLiteral("IDS_BATCH_PROCESS_ABORTED"), QStringLiteral("Batch process aborted"), QStringLiteral("!"));
    reportProgress(float(count()));
}

// One failed source is enough for the list to take the place of the success text.
void CBatchJob::finish(const QString &successId, const QString &successDefault)
{
    if (m_settings.replayMode)
        return;
    if (!m_failed.isEmpty())
        emit m_thread.jobFailedFiles(m_failed);
    else
        message(successId, successDefault);
}

void CBatchJob::notAvailable(const QString &what)
{
    writeLog(QStringLiteral("batch job not there yet: ") + what);
    reportProgress(float(count()));
    message(QStringLiteral("IDS_BATCH_JOB_NOT_AVAILABLE"), QStringLiteral("This batch job is not available yet."));
}

void CBatchJob::message(const QString &id, const QString &defaultText, const QString &tail)
{
    emit m_thread.jobMessage(id, defaultText, tail);
}

void CBatchJob::openMessage(const QString &id, const QString &defaultText, const QString &path)
{
    emit m_thread.jobOpenMessage(id, defaultText, path);
}
