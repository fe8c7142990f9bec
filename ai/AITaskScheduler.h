#pragma once

#include <QList>
#include <QMutex>
#include <QSize>
#include <QStringList>
#include <QThread>
#include <QVariantMap>
#include <QWaitCondition>

#include <atomic>

class CAIGCController;
class CAITask;
class CAITaskSchedulerSetting;
class CObjectListModel;
class IAIPaintHost;
class IDocument;

// The AI task scheduler ("pcAITaskScheduler", also a registered QML type).
// Its worker thread takes the newest queued task (older ones are dropped) and
// hands it on with notifyProcessTask; in automatic mode a coarse timer asks
// for a new task whenever the canvas changed since the last tick. Results
// come back through finishTask into the per-page history under the data
// folder's "tmp/docPageThumbnailForAIGC/<document>/<page>/" (at most 100
// rows, "taskHistoryList.json"), whose current page the history model shows;
// batchManage works on the marked rows. Everything but the worker loop and
// the batch save runs on the GUI thread.
class CAITaskScheduler : public QThread
{
    Q_OBJECT

public:
    enum AITaskHistoryItemsStatus {
        HistoryPreviewImageFailedStatus = 0,
        HistoryPreviewImageLoadingStatus = 1,
        HistoryPreviewImageSuccessStatus = 2,
        HistoryLargeImageFailedStatus = 3,
        HistoryLargeImageLoadingStatus = 4,
        HistoryLargeImageSuccessStatus = 5,
        HistoryLargeImageFailedStatusPro = 6,
        HistoryLargeImageLoadingStatusPro = 7,
        HistoryLargeImageSuccessStatusPro = 8
    };
    Q_ENUM(AITaskHistoryItemsStatus)

    explicit CAITaskScheduler(QObject *parent = nullptr);
    ~CAITaskScheduler() override;

    // The window's services (inserting, messages, the progress page).
    void setHost(IAIPaintHost *host);
    // Where large-image requests go.
    void setAIGCController(CAIGCController *controller);
    // Milliseconds one second of the tick interval lasts (tests shorten it).
    void setSecondLength(int ms);

    // ---- lifecycle and queue ----
    Q_INVOKABLE void startScheduler();
    Q_INVOKABLE void stopScheduler();
    Q_INVOKABLE void restartScheduler();
    Q_INVOKABLE void pauseScheduler(bool needMutexLocker = true);
    Q_INVOKABLE void resumeScheduler();
    Q_INVOKABLE void startAutoSchedulerTimer();
    Q_INVOKABLE void stopAutoSchedulerTimer();
    // Snapshots the current page and queues a request made from it; false
    // (nothing queued) when no snapshot could be made.
    Q_INVOKABLE bool addTask(int requestType, const QString &prompt, const QString &style, int denoising);
    Q_INVOKABLE bool isActive() const;
    Q_INVOKABLE bool isInManualMode() const;
    Q_INVOKABLE bool isInAutoMode() const;
    Q_INVOKABLE bool isUsingRealTimeUpdatePolicy() const;
    Q_INVOKABLE bool isAutoModePaused() const;
    Q_INVOKABLE bool isAutoModeObservingCanvas() const;
    Q_INVOKABLE bool isAutoModeGeneratingContent() const;
    // The canvas changed since the last tick: the next one asks for a task.
    bool isCanvasChanged() const { return m_canvasChanged.load(); }
    Q_INVOKABLE CAITaskSchedulerSetting *getTaskSchedulerSetting() const;

    // ---- history (AITaskHistory.cpp) ----
    // Renders the current page (longer side at most 1280) into its cache
    // folder; {"docGUID", "pageGUID", "filePath"} and the full page size, or
    // an empty map.
    QVariantMap getCanvasSnapShotForAIGC(QSize *pCanvasSize, bool bHighQuality = true);
    Q_INVOKABLE CObjectListModel *getSuccessTaskHistoryList() const;
    Q_INVOKABLE QVariantMap getTaskInfoByUUID(const QString &uuid) const;
    Q_INVOKABLE bool refreshSuccessTaskHistoryList();
    Q_INVOKABLE void clearLocalCacheDataForDocument(const QString &docGUID);
    static QString getLocalCacheDir(const QString &docGUID, const QString &pageGUID);
    // Rows of folder's history file; empty when it is missing or not a JSON
    // array. Rows that are no objects or name a picture outside the folder
    // are dropped.
    static QVariantList readTaskHistoryList(const QString &folder);
    static bool writeTaskHistoryList(const QString &folder, const QVariantList &rows);
    void saveTaskHistoryForDocument(IDocument *document);
    static int findTaskIndex(const QVariantList &rows, const QString &key, const QString &text);

    // ---- results (AITaskResults.cpp) ----
    Q_INVOKABLE void finishTask(int resultCode, const QVariantMap &result);
    Q_INVOKABLE void fetchExtrasAIGCImage(const QString &taskUUID,
                                          const QString &postProcessAction = QStringLiteral("insert"),
                                          bool isTimely = false);
    void postProcessResultImage(const QString &action, const QString &resultImageFilePath,
                                const QString &requestImageFilePath);
    // The refined, else the large, else the thumbnail picture of a row.
    QString getResultImageFilePath(int index) const;
    static QString bestImagePath(const QVariantMap &row);

    // ---- batch operations (AITaskBatch.cpp) ----
    Q_INVOKABLE void batchManage(const QString &action);
    Q_INVOKABLE void setIsSelect(int index, bool checked);
    void setCancelFlag(bool value);
    // The batch-save thread's body: saves the marked rows' best pictures as
    // baseName + n + ".jpg" in folder, never over an existing file.
    void batchSaveImages(const QString &folder, const QString &baseName, const QVariantList &rows);
    // The paths collected by the last "uploadcloudspace".
    QStringList pendingUploads() const { return m_pendingUploads; }

public slots:
    void onUndoRedoStatusChanged(int index = -1);
    void onBatchSaveCompleted(const QString &targetFilePath);

signals:
    void notifyProcessTask(int requestType, QVariantMap requestData);
    void notifyAddTaskForTimeIntervalUpdate();
    void notifyAutoModePaused();
    void notifyAutoModeResume();
    void notifySchedulerStarted();
    void notifySchedulerStopped();
    void notifyBeginAIGeneratingContent();
    void notifyEndAIGeneratingContent();
    void notifyResultImageFinished(QString action, QString resultImageFilePath);
    void notifyPaintPoster(QVariantMap param);
    void batchSaveCompleted(QString targetFilePath);

protected:
    void run() override;
    void timerEvent(QTimerEvent *event) override;

private:
    void startSequence();
    // Drops queued tasks from the front until one is left (main lock held).
    void keepNewestTask();
    bool cancelRequested();
    void saveMarkedImages();

    IAIPaintHost *m_host = nullptr;
    CAIGCController *m_aigc = nullptr;
    CAITaskSchedulerSetting *m_setting;
    CObjectListModel *m_history;

    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    QList<CAITask *> m_queue;
    bool m_stopRequested = false;
    bool m_paused = false;
    int m_inFlight = 0;
    int m_timerId = 0;
    int m_secondLength = 1000;

    QMutex m_canvasMutex;
    std::atomic<bool> m_canvasChanged{false};

    QMutex m_batchMutex;
    bool m_cancel = false;
    // Counted by the batch-save thread, read after it has finished.
    std::atomic<int> m_batchMarked{0};
    std::atomic<int> m_batchSaved{0};
    QStringList m_pendingUploads;

    static quint64 s_sessionCounter;
    static quint64 s_taskCounter;
};
