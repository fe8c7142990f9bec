#pragma once

#include <qimageex/QImageEx.h>

#include <QHash>
#include <QSet>
#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <atomic>

class CBatchProcessThread;

// What one batch job works with, taken on the GUI thread when the job starts:
// the job never reads the window or the manager's members while it runs.
struct BatchJobSettings
{
    QString command;        // the command word ("BatchTransform", ...)
    QString jobKind;        // the job word ("Transform", ...)
    QStringList images;     // the batch image list, in order
    QString rootFolder;     // the folder the list was gathered from (sub-folder rule)
    QVariantMap params;     // the command map, for the jobs that read their own keys
    QString destDir;        // Transform and Zoom: the output folder
    QString fileFormat;     // Transform: the target format as the page sent it
    int quality = 100;      // Transform
    int width = 0;          // Zoom: percent (Zoom_0) or pixels (Zoom_1)
    int height = 0;
    bool keepRatio = false; // Zoom_1
    bool forceAmplify = false;
    bool zoomOverwrite = false;
    bool saveSubDir = false;
    bool keepBothOnConflict = false; // outputs take unique names
    bool replayMode = false;         // a recorded action replays: no closing message
    QMap<QString, QString> replayPaths; // listed source -> latest output
    QHash<QString, QString> labels;     // translated labels by text id (see CBatchJob::label)
    QString workFolder;     // Pic2Video: where document pictures are written
    QString pluginFolder;   // Pic2Video: the video add-on folder
};

// The geometry of every frame of an animated GIF, for the rotate, zoom and crop jobs.
struct GifGeometry
{
    enum Kind { Rotate, Scale, Resize, Crop };
    Kind kind = Rotate;
    int angle = 0;           // Rotate: degrees clockwise
    double xFactor = 1.0;    // Scale
    double yFactor = 1.0;
    int width = 0;           // Resize
    int height = 0;
    QRect rect;              // Crop
};

// The running job: the rules every batch job shares. Job thread only.
//
// A job's loop: nextSource() gives each source (a missing one is listed and
// skipped), load() reads it, skipFailed() lists one that gave no picture,
// saveAndEnd() or endSource() ends it; each answers false once the job was
// stopped (the abort is sent then) and the job returns. At the end finish()
// sends the failed list or the job's success text.
class CBatchJob
{
public:
    CBatchJob(CBatchProcessThread &thread, const BatchJobSettings &settings, const std::atomic<bool> &running);
    CBatchJob(const CBatchJob &) = delete;
    CBatchJob &operator=(const CBatchJob &) = delete;

    const BatchJobSettings &settings() const { return m_settings; }
    const QVariantMap &params() const { return m_settings.params; }
    int count() const { return m_settings.images.size(); }
    int index() const { return m_index; }
    // False once a stop was asked for.
    bool keepGoing() const { return m_running.load(); }

    // ---- progress ----
    // (0, count) and index 0.
    void start();
    // (index + 1, count), then the next index.
    void advance();
    // Skips the current source without a report.
    void skip() { ++m_index; }
    void reportProgress(float value);
    // (value, total) as given.
    void reportProgress(float value, int total);
    // 0 load, 1 process, 2 save: where the image hooks put the bar.
    void setPhase(int phase) { m_phase = phase; }
    // The bar value of a hook report: the current source's index plus the
    // part of it done, weighted by phase (a Transform's load and save share it
    // 35 : 65; other jobs load 10, process 60, save 30).
    static float progressValue(const QString &command, int index, int phase, int percent);
    // The hook the jobs put into their images (context: the job).
    static bool imageProgressCallback(void *context, int percent);

    // ---- sources ----
    QString source(int i) const { return m_settings.images.value(i); }
    // In replay mode, the latest output written for a listed source.
    QString resolved(const QString &listed) const;
    void recordOutput(const QString &listed, const QString &output);
    void fail(const QString &path);
    const QStringList &failed() const { return m_failed; }

    // ---- naming ----
    // base, or base extended by the source's sub-folder below the root folder
    // when `subFolder` is set; the folder is created when missing.
    QString outputFolder(const QString &base, const QString &source, bool subFolder) const;
    static QString subFolderOf(const QString &base, const QString &source, const QString &rootFolder);
    // path, or the first free "folder/name(n).suffix" when it exists.
    static QString uniqueFileName(const QString &path);
    // zqd, zqt, qvd, qvt, qwd, qwt (lower-case suffix).
    static bool isNativeDocument(const QString &suffix);
    // The translation of a label the manager handed over (the label ids of
    // BatchJob.cpp), else the default.
    QString label(const QString &id, const QString &defaultText) const;
    // "base-Conversion" for native documents and PSD files, else base.
    QString documentBaseName(const QString &base, const QString &suffix) const;
    // The output of a job that keeps the source's format: folder/base.ext,
    // or folder/base-label.ext unless ownName; a native document or PSD
    // file becomes base-Conversion.jpg, unique when that exists.
    QString pictureOutput(const QString &folder, const QString &source, bool ownName, const QString &label) const;

    // ---- images ----
    // The source by the loading rule: a native document's stored preview, a
    // PSD's composite picture, else the file with its orientation applied.
    // Hooked, phase 0. Null when it cannot be read.
    QImageEx load(const QString &path);
    // Puts the progress hook into an image the job made.
    void hook(QImageEx &image) { image.setProgressCallback(&CBatchJob::imageProgressCallback, this); }
    // The output path a source writes to: unique when outputs keep both, and
    // when this job already wrote that path for an earlier source. Marks it
    // as written.
    QString claimOutput(const QString &output);
    // Saves at claimOutput(output) (output is updated); false, with what was
    // at output before left as it was, when the write fails.
    bool save(const QImageEx &image, QString &output, const char *format, int quality);
    // The GIF geometry of all frames from source into output; false when no
    // output was made (nothing is left at output then).
    bool gifGeometry(const QString &source, const QString &output, const GifGeometry &geometry);

    // ---- the loop over the sources ----
    // The current source as listed and as read (replay resolution). False,
    // with the source listed as failed and the job at the next one, for a
    // source that is missing or has no name.
    bool nextSource(QString &listed, QString &source);
    // A source that gave no picture: listed, and the job at the next one;
    // false (the abort sent) when the job was stopped.
    bool skipFailed(const QString &source);
    // The end of a source whose output was (done) or was not written: the
    // replay entry or the failed list, then the next one; false (the abort
    // sent) when the job was stopped.
    bool endSource(bool done, const QString &listed, const QString &source, const QString &output);
    // save(), then endSource().
    bool saveAndEnd(const QImageEx &image, QString &output, const QString &listed, const QString &source,
                    const char *format, int quality);

    // ---- the end ----
    // "Batch process aborted!" and (count, count).
    void abort();
    // Unless replaying: the failed list, else the success text (id, default).
    void finish(const QString &successId, const QString &successDefault);
    // A job that is not there yet: says so and changes nothing.
    void notAvailable(const QString &what);
    // A message box with the translated text id + tail.
    void message(const QString &id, const QString &defaultText, const QString &tail = QString());
    // A message box with the translated text id that offers to open path.
    void openMessage(const QString &id, const QString &defaultText, const QString &path);

private:
    CBatchProcessThread &m_thread;
    BatchJobSettings m_settings;
    const std::atomic<bool> &m_running;
    QStringList m_failed;
    QSet<QString> m_written;
    int m_index = 0;
    int m_phase = 0;
    int m_lastPercent = -1;
    int m_lastPhase = -1;
    int m_lastIndex = -1;
};

// The label ids a job may use in file names; the manager translates them on
// the GUI thread when a job starts.
extern const char *const kBatchJobLabels[][2];
