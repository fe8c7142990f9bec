/*
 * Collects usage events in memory, writes them in batches to data files and posts the finished
 * files, with a writer thread and an upload thread that meet only through the folder and a queued
 * signal. An ".end" marker hands a data file from one to the other: until it exists the uploader
 * passes the file by, and afterwards the writer appends nothing more to it. The queue is shared
 * with the calling threads under m_queueMutex, which is released before file work. Stopping writes
 * out what is queued and leaves the last file for a later pass.
 */
#include "web/ZoBuryingPointController.h"

#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/PlatformAPI.h"
#include "util/UtilFunction.h"
#include "web/HttpApi.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace {

CZoBuryingPointController *s_instance = nullptr;
CZoBuryingPointController::Intervals s_intervals;
QAtomicInt s_uploadPasses;

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

// ---- upload task ----

CZoBuryingPointUploadDataTask::CZoBuryingPointUploadDataTask(const QString &folder, const QString &url)
    : m_folder(folder)
    , m_url(url)
{
}

int CZoBuryingPointUploadDataTask::passes()
{
    return s_uploadPasses.loadAcquire();
}

void CZoBuryingPointUploadDataTask::onUploadData()
{
    if (!m_api)
        m_api = new CHttpApi(this);
    QDir folder(m_folder);
    // The search goes by markers, so the file still being written is not picked up, while finished
    // files from earlier runs are.
    const QFileInfoList markers = folder.entryInfoList({QStringLiteral("*.end")}, QDir::Files);
    for (const QFileInfo &marker : markers) {
        const QString data = marker.absolutePath() + QLatin1Char('/') + marker.completeBaseName() + QStringLiteral(".zo");
        if (m_api->uploadData(m_url, data)) {
            // The marker goes first: if the process ends between the two removals, no marker is
            // left that points to a missing data file.
            QFile::remove(marker.absoluteFilePath());
            QFile::remove(data);
        } else {
            writeLog(QStringLiteral("usage events: %1 was not accepted, kept for the next upload").arg(data));
        }
    }
    s_uploadPasses.fetchAndAddRelease(1);
}

// ---- controller ----

void CZoBuryingPointController::setIntervals(const Intervals &intervals)
{
    // The writer copies these once when run begins, so a change reaches only a writer started
    // afterwards.
    s_intervals = intervals;
}

CZoBuryingPointController::Intervals CZoBuryingPointController::intervals()
{
    return s_intervals;
}

CZoBuryingPointController *CZoBuryingPointController::getInstance()
{
    if (!s_instance) {
        auto *controller = new CZoBuryingPointController;
        // init has to come before start, because the writer uses the file name and the upload
        // connection from its first moments.
        controller->init();
        controller->start(QThread::InheritPriority);
        s_instance = controller;
    }
    return s_instance;
}

CZoBuryingPointController *CZoBuryingPointController::existingInstance()
{
    return s_instance;
}

void CZoBuryingPointController::ReleaseInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

CZoBuryingPointController::CZoBuryingPointController()
{
    setObjectName(QStringLiteral("usage events"));
    m_uploadThread.setObjectName(QStringLiteral("usage upload"));
}

CZoBuryingPointController::~CZoBuryingPointController()
{
    // The uploader ends first, after any pass in progress, so a file finished by the stop below
    // stays on disk with its marker.
    m_uploadThread.quit();
    m_uploadThread.wait();
    if (isRunning())
        stopThread();
    // stopThread returns when the semaphore is released, slightly before run itself returns; a
    // QThread must not be destroyed until then.
    wait();
}

void CZoBuryingPointController::init()
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    QString cache = setting->getTempCachePath(false);
    if (!cache.endsWith(QLatin1Char('/')))
        cache += QLatin1Char('/');
    m_folder = cache + QStringLiteral("buryingpoint/");
    m_header = QJsonObject{{QStringLiteral("app_source"), QStringLiteral("16")},
                           {QStringLiteral("app_version"), CPlatformAPI::programVersion()},
                           {QStringLiteral("terminalid"), setting->getTerminalCode()}};
    QDir().mkdir(m_folder);
    m_eventCount = 0;
    newFile();

    m_uploadTask = new CZoBuryingPointUploadDataTask(m_folder,
                                                     setting->getBackEndUrl() + QStringLiteral("/api/v1/log/clientlog"));
    m_uploadTask->moveToThread(&m_uploadThread);
    connect(&m_uploadThread, &QThread::finished, m_uploadTask, &QObject::deleteLater);
    // Queued, so the slot runs on the upload thread and a slow post does not hold up the writer
    // that emits the signal.
    connect(this, &CZoBuryingPointController::sigUploadData, m_uploadTask,
            &CZoBuryingPointUploadDataTask::onUploadData, Qt::QueuedConnection);
    m_uploadThread.start(QThread::InheritPriority);
}

void CZoBuryingPointController::newFile()
{
    const QString prefix = m_folder + m_header.value(QStringLiteral("terminalid")).toString() + QLatin1Char('_');
    const qint64 created = now();
    m_currentFile = prefix + QString::number(created) + QStringLiteral(".zo");
    // Two files begun in one millisecond (a full file and its successor) keep apart.
    for (int n = 1; QFileInfo::exists(m_currentFile); ++n)
        m_currentFile = prefix + QString::number(created + n) + QStringLiteral(".zo");
    UtilFunction::saveJsonFile(m_currentFile, m_header, false);
}

void CZoBuryingPointController::appendEvent(const QVariantMap &event)
{
    QMutexLocker lock(&m_queueMutex);
    m_queue.append(event);
    // Fewer than 50 events do not wake the writer; they are found when its timed wait runs out.
    if (m_queue.size() >= kBatch)
        m_wake.wakeAll();
}

int CZoBuryingPointController::queued()
{
    QMutexLocker lock(&m_queueMutex);
    return m_queue.size();
}

void CZoBuryingPointController::flushEvents()
{
    QList<QVariantMap> events;
    {
        QMutexLocker lock(&m_queueMutex);
        // The swap empties the queue in one short step, so appendEvent is not held up while the
        // batch is converted and written.
        events.swap(m_queue);
    }
    if (events.isEmpty())
        return;
    QByteArray bytes;
    for (const QVariantMap &event : qAsConst(events))
        bytes += ",\n" + QJsonDocument(QJsonObject::fromVariantMap(event)).toJson(QJsonDocument::Indented);
    UtilFunction::writeFile(m_currentFile, bytes, true);
    m_eventCount += events.size();
    // A batch is not split, so a file may pass the limit: 990 events and a batch of 60 close it at
    // 1050. The closed file is sent at the next rotation, as no upload is requested here.
    if (m_eventCount >= kEventsPerFile)
        finishFile(true);
}

void CZoBuryingPointController::finishFile(bool startNew)
{
    const QFileInfo data(m_currentFile);
    QFile marker(data.absolutePath() + QLatin1Char('/') + data.completeBaseName() + QStringLiteral(".end"));
    if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
        writeLog(QStringLiteral("usage events: cannot write the marker ") + marker.fileName());
    marker.close();
    m_eventCount = 0;
    if (startNew)
        newFile();
}

void CZoBuryingPointController::run()
{
    const Intervals times = s_intervals;
    m_lastFlush = m_lastRotation = now();
    // This first request sends what earlier runs left behind.
    emit sigUploadData();

    m_queueMutex.lock();
    while (m_running) {
        // The queue's own lock guards the wake-up, so a 50th event or a stop
        // that comes while the writer is busy is seen at its next look.
        if (m_queue.size() < kBatch)
            m_wake.wait(&m_queueMutex, ulong(times.waitMs));
        m_passes.fetchAndAddRelease(1);
        const bool full = m_queue.size() >= kBatch;
        m_queueMutex.unlock();

        const qint64 t = now();
        if (full) {
            flushEvents();
            m_lastFlush = t;
        }
        // The time counts from the last flush, not from the event's arrival: after ten quiet
        // minutes a single event is written at the next look.
        if (t - m_lastFlush >= times.flushMs && queued() > 0) {
            flushEvents();
            m_lastFlush = t;
        }
        if (t - m_lastRotation >= times.rotateMs) {
            if (queued() > 0) {
                flushEvents();
                m_lastFlush = t;
            }
            // The count is 0 if the flush above has just filled and closed the file; a file
            // holding only the header is not finished. The upload is requested either way, which
            // retries refused files.
            if (m_eventCount > 0)
                finishFile(true);
            emit sigUploadData();
            m_lastRotation = t;
        }
        m_queueMutex.lock();
    }
    m_queueMutex.unlock();

    // This flush may itself close a full file and begin another; the new one has no events and is
    // removed below.
    flushEvents();
    if (m_eventCount > 0)
        finishFile(false);
    else
        QFile::remove(m_currentFile);
    m_stopSemaphore.release();
}

void CZoBuryingPointController::stopThread()
{
    // run releases the semaphore once, so a second acquire would wait forever.
    if (m_stopped)
        return;
    m_stopped = true;
    {
        QMutexLocker lock(&m_queueMutex);
        // Changed under the lock, so the stop cannot fall between the writer's check of m_running
        // and its wait, where the wake-up would be lost.
        m_running = false;
        m_wake.wakeAll();
    }
    if (isRunning() || isFinished())
        m_stopSemaphore.acquire();
}
