#pragma once

#include "batch/BatchJob.h"

#include <QObject>
#include <QPointer>
#include <QThread>
#include <QVariantList>
#include <QVariantMap>

#include <atomic>
#include <memory>

class CBatchCropPreview;
class CBatchPresets;
class CBatchWatermarkPreview;
class IBatchPreviewHost;
class IBatchProcessHost;
class CBatchProcess;

// One batch job on its own thread. run() works on the settings it was given
// and talks to the GUI thread only through its queued signals.
class CBatchProcessThread : public QThread
{
    Q_OBJECT

public:
    explicit CBatchProcessThread(const BatchJobSettings &settings);
    // Stops the job and waits for it.
    ~CBatchProcessThread() override;

    bool isJobRunning() const { return m_running.load(); }
    void requestStop() { m_running.store(false); }
    const BatchJobSettings &settings() const { return m_settings; }
    // The sources the job could not handle; read once the thread has ended.
    const QStringList &failedFiles() const { return m_failed; }

    // The job of a job word; false (and the user told) for a word without one.
    static bool dispatch(CBatchJob &job);

signals:
    // Emitted on the job thread; the manager re-emits them on the GUI thread.
    void jobProgress(float value, int total);
    void jobMessage(const QString &id, const QString &defaultText, const QString &tail);
    void jobFailedFiles(const QStringList &names);
    void jobOpenMessage(const QString &id, const QString &defaultText, const QString &path);

protected:
    void run() override;

private:
    BatchJobSettings m_settings;
    QStringList m_failed;
    std::atomic<bool> m_running{false};
};

// The batch manager: checks a batch page's command map on the GUI thread
// (pictures chosen, output folder, names, the overwrite question), keeps the
// job's settings and runs the job on one CBatchProcessThread at a time. Every
// signal it sends comes on the GUI thread.
class CBatchProcess : public QObject
{
    Q_OBJECT

public:
    static CBatchProcess *GetInstance();
    static CBatchProcess *existingInstance();
    static void ReleaseInstance();

    // The window (the batch list, boxes, sizes); not owned. Without one every
    // command is refused.
    void setHost(IBatchProcessHost *host) { m_host = host; }
    // The window's side of the crop previews; not owned. Without one the
    // previews stay empty.
    void setPreviewHost(IBatchPreviewHost *host);

    // A job command ("cmdType" and its parameters); true when it was taken.
    bool batchProcess(const QVariantMap &parameters);
    // The crop preview of the selected picture.
    void showCropPreview();
    // The watermark and crop pages' presets (their signals go to the window).
    CBatchPresets *presets() const { return m_presets.get(); }
    // The job thread, when there is one, stops after its current step.
    void forceThreadEnd();
    bool isJobRunning() const;

    // ---- checks (GUI thread; they show modal boxes) ----
    bool checkImagesSelected();
    bool checkOutputSettings(const QVariantMap &parameters);
    bool confirmOverwrite();
    void showWarning(const QString &id, const QString &defaultText, const QString &tail = QString());
    // The progress bar hidden (1, 1).
    void resetProgress() { emit updatePageMoreProgressBar(1.0f, 1); }

    // The replay of recorded actions: each job reads the previous one's outputs.
    void setReplayMode(bool replay);
    bool replayMode() const { return m_replayMode; }
    // A recorded step's command, through every check a page's command has
    // and, for a step that writes over its sources, the overwrite question;
    // true when its job started. Only while replaying.
    bool startReplayStep(const QVariantMap &step);
    // The sources the last job could not handle (empty while it runs).
    QStringList lastJobFailedFiles() const;
    // The batch image list of the window (empty without one).
    QStringList batchImages() const;

    // The job thread, started with the settings held now. Waits for the
    // previous job without blocking the event loop.
    void startJobThread();
    // Waits (event loop running) until no job runs or the manager is released.
    void waitForJob();

    // ---- shared routines ----
    static QString uniqueFileName(const QString &path) { return CBatchJob::uniqueFileName(path); }
    // A PSD's composite picture; null when it cannot be read (or the hook
    // answered false while it was read).
    static QImageEx loadPsdImage(const QString &path, QImageEx::ProgressCallback hook = nullptr,
                                 void *context = nullptr);
    // The image-size query of the zoom page.
    QVariantList getImagesSize();
    // The translation of "The following image processing failed..." + names.
    static QString failedFilesText(const QStringList &names);

signals:
    void notifyShowMessage(const QString &message);
    void notifyShowOpenMessage(const QString &message, const QString &filePath);
    // (curValue, total): the batch page's bar; curValue reaching total hides it.
    void updatePageMoreProgressBar(float curValue, int total);
    void notifySelectedImagesSize(const QVariantList &list);
    // A job thread ended (after its last message).
    void jobFinished();

private:
    CBatchProcess();
    ~CBatchProcess() override;

    // The command's own checks and settings; false when refused.
    bool prepareJob(const QString &command, const QVariantMap &parameters, bool isSourceDir);
    QString firstImageFolder() const;
    // Hands a started command to the recorder while an action records.
    void recordStep(const QString &command, const QVariantMap &input);
    bool sameFolderRefused(const QString &dest);
    // GenPDF and Pic2Video: the output's name (suffix appended unless it ends
    // in it), the overwrite question and whether it can be written; path gets
    // the path the job writes.
    bool checkFileOutput(const QVariantMap &parameters, bool isSourceDir, const QString &suffix, QString &path);
    // Pdf2Png: every source a PDF, the resolution, then the question once
    // for the page names the job will write.
    bool checkPdfPages(const QVariantMap &parameters, bool isSourceDir);

    IBatchProcessHost *m_host = nullptr;
    BatchJobSettings m_job;   // the settings the next job starts with
    QString m_commandName;
    bool m_keepBothOnConflict = false;
    bool m_replayMode = false;
    bool m_replayStep = false; // a recorded step is being started
    QMap<QString, QString> m_replayPaths;
    CBatchProcessThread *m_thread = nullptr;
    std::unique_ptr<CBatchCropPreview> m_cropPreview;
    std::unique_ptr<CBatchWatermarkPreview> m_watermarkPreview;
    std::unique_ptr<CBatchPresets> m_presets;
};
