#pragma once

#include <QAtomicInt>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSemaphore>
#include <QString>
#include <QThread>
#include <QVariantMap>
#include <QWaitCondition>

class CHttpApi;

// Posts the finished usage files of the cache folder to the back end, one at a
// time, on a thread of its own; a file goes once the back end accepted it, a
// refused one waits for the next pass.
class CZoBuryingPointUploadDataTask : public QObject
{
    Q_OBJECT

public:
    CZoBuryingPointUploadDataTask(const QString &folder, const QString &url);

    // Upload passes completed by every task of the process (read from any thread).
    static int passes();

public slots:
    void onUploadData();

private:
    QString m_folder;
    QString m_url;
    CHttpApi *m_api = nullptr;
};

// The usage events: any thread hands one in with appendEvent; the writer
// thread appends them in batches to a data file of the cache folder's
// "buryingpoint/", finishes a file (an empty ".end" marker beside it) after
// 1000 events or at the 15-minute rotation, and asks the upload thread to send
// the finished files. Files that were not accepted stay for the next pass, also
// across runs.
class CZoBuryingPointController : public QThread
{
    Q_OBJECT

public:
    // The writer's clock; tests shorten it.
    struct Intervals
    {
        int waitMs = 60000;       // longest sleep between two looks at the queue
        qint64 flushMs = 180000;  // queued events wait at most this long
        qint64 rotateMs = 900000; // a data file is finished and uploads run this often
    };
    static void setIntervals(const Intervals &intervals);
    static Intervals intervals();

    static constexpr int kBatch = 50;
    static constexpr int kEventsPerFile = 1000;

    // Creates, initialises and starts the controller on the first call (again
    // after ReleaseInstance).
    static CZoBuryingPointController *getInstance();
    // Only the controller that exists, never a new one.
    static CZoBuryingPointController *existingInstance();
    // Stops the writer if it still runs, ends the upload thread and deletes
    // the controller.
    static void ReleaseInstance();

    // Queues one event; never waits for file or network work.
    void appendEvent(const QVariantMap &event);
    // Ends the writer once everything queued is on disk; events added later
    // stay in memory.
    void stopThread();
    bool isThreadRunning() const { return isRunning(); }

    QString folder() const { return m_folder; }
    // Looks the writer took at the queue, and upload passes done (for tests).
    int writerPasses() const { return m_passes.loadAcquire(); }
    static int uploadPasses() { return CZoBuryingPointUploadDataTask::passes(); }

signals:
    void sigUploadData();

protected:
    void run() override;

private:
    CZoBuryingPointController();
    ~CZoBuryingPointController() override;

    void init();
    void newFile();
    void flushEvents();
    void finishFile(bool startNew);
    int queued();

    QString m_folder;
    QJsonObject m_header;
    // Writer thread only (and init before it starts).
    QString m_currentFile;
    qint32 m_eventCount = 0;
    qint64 m_lastFlush = 0;
    qint64 m_lastRotation = 0;

    QMutex m_queueMutex;
    QWaitCondition m_wake;
    QList<QVariantMap> m_queue;
    bool m_running = true; // under m_queueMutex
    bool m_stopped = false; // caller of stopThread only
    QSemaphore m_stopSemaphore;
    QAtomicInt m_passes;

    QThread m_uploadThread;
    CZoBuryingPointUploadDataTask *m_uploadTask = nullptr;
};
