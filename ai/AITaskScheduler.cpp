// The scheduler's thread, queue, tick timer and lifecycle, and how a task's
// request is built from a canvas snapshot.

#include "ai/AITaskScheduler.h"

#include "ai/AIPaintFiles.h"
#include "ai/AITask.h"
#include "ai/AITaskSchedulerSetting.h"
#include "ai/ZoRTAIController.h"
#include "framework/IKvPage.h"
#include "ui/ObjectListModel.h"
#include "util/KVLog.h"

#include <QMutexLocker>
#include <QTimerEvent>

quint64 CAITaskScheduler::s_sessionCounter = 0;
quint64 CAITaskScheduler::s_taskCounter = 0;

namespace {

QString number(quint64 value)
{
    return QString::number(value);
}

} // namespace

CAITaskScheduler::CAITaskScheduler(QObject *parent)
    : QThread(parent)
    , m_setting(new CAITaskSchedulerSetting(this))
    , m_history(new CObjectListModel(this))
{
    m_history->initRoles(QStringLiteral("uuid,displayName,prompt,style,pageThumbnailFilePath,resultThumbnailFilePath,"
                                        "resultImageFilePath,resultImageFilePathPro,status,seed,bSelected"));
}

CAITaskScheduler::~CAITaskScheduler()
{
    stopScheduler();
    QMutexLocker lock(&m_mutex);
    qDeleteAll(m_queue);
    m_queue.clear();
}

void CAITaskScheduler::setHost(IAIPaintHost *host)
{
    m_host = host;
}

void CAITaskScheduler::setAIGCController(CAIGCController *controller)
{
    m_aigc = controller;
}

void CAITaskScheduler::setSecondLength(int ms)
{
    m_secondLength = qMax(1, ms);
}

CAITaskSchedulerSetting *CAITaskScheduler::getTaskSchedulerSetting() const
{
    return m_setting;
}

// ---- worker ----

void CAITaskScheduler::run()
{
    for (;;) {
        CAITask *task = nullptr;
        {
            QMutexLocker lock(&m_mutex);
            while (m_queue.isEmpty() && !m_stopRequested)
                m_wake.wait(&m_mutex);
            if (m_stopRequested)
                break;
            keepNewestTask();
            if (!m_queue.isEmpty())
                task = m_queue.takeFirst();
        }
        if (!task)
            continue;
        writeLog(QStringLiteral("AIGC task: ") + number(task->taskId()) + QStringLiteral(" for session: ")
                 + number(task->sessionId()) + QStringLiteral(" is being processing!"));
        {
            QMutexLocker lock(&m_mutex);
            ++m_inFlight;
        }
        emit notifyBeginAIGeneratingContent();
        emit notifyProcessTask(task->requestType(), task->requestData());
        delete task;
    }
}

void CAITaskScheduler::keepNewestTask()
{
    while (m_queue.size() > 1)
        delete m_queue.takeFirst();
}

// ---- queue ----

bool CAITaskScheduler::addTask(int requestType, const QString &prompt, const QString &style, int denoising)
{
    QMutexLocker lock(&m_mutex);
    QSize canvas;
    const QVariantMap snapshot = getCanvasSnapShotForAIGC(&canvas, true);
    const QString path = snapshot.value(QStringLiteral("filePath")).toString();
    if (snapshot.isEmpty() || path.isEmpty())
        return false;
    writeLog(QStringLiteral("CAITaskScheduler::addTask has get canvas snapshot: ") + path
             + QStringLiteral(", and szCanvas ") + QString::number(canvas.width()) + QStringLiteral(", ")
             + QString::number(canvas.height()));
    QVariantMap request = snapshot;
    request.insert(QStringLiteral("prompt"), prompt);
    request.insert(QStringLiteral("style"), style);
    request.insert(QStringLiteral("denoising"), denoising);
    request.insert(QStringLiteral("imgfile"), path);
    IKvPage *page = aipaint::currentPage();
    const QVariant seed = page ? page->getNamedProperty(QStringLiteral("seedKey")) : QVariant();
    request.insert(QStringLiteral("seed"), seed.isValid() ? seed.toInt() : -1);
    auto *realTime = qobject_cast<CZoRTAIController *>(parent());
    if (realTime && realTime->getLocalModification() && realTime->checksCurrentDocumentSelection()) {
        const QString mask = realTime->outputSelectedMaskFile();
        // A mask that could not be written leaves the request without one.
        if (!mask.isEmpty()) {
            request.insert(QStringLiteral("maskfile"), mask);
            if (requestType == 0)
                request.insert(QStringLiteral("handletype"), 2);
        }
    }
    const int limit = requestType == 0 ? 2000 : 768;
    int width = canvas.width();
    int height = canvas.height();
    if (qMax(width, height) > limit) {
        if (width >= height) {
            height = int(qint64(height) * limit / width);
            width = limit;
        } else {
            width = int(qint64(width) * limit / height);
            height = limit;
        }
    }
    writeLog(QStringLiteral("assign AIGC output image size: ") + QString::number(width) + QStringLiteral(", ")
             + QString::number(height));
    request.insert(QStringLiteral("width"), width);
    request.insert(QStringLiteral("height"), height);
    ++s_taskCounter;
    auto *task = new CAITask(s_sessionCounter, s_taskCounter, requestType, request);
    m_queue.append(task);
    writeLog(QStringLiteral("AIGC task: ") + number(task->taskId()) + QStringLiteral(" for session: ")
             + number(task->sessionId()) + QStringLiteral(" has been added to task queue!"));
    m_wake.wakeOne();
    return true;
}

// ---- state queries ----

bool CAITaskScheduler::isActive() const
{
    return isRunning();
}

bool CAITaskScheduler::isInManualMode() const
{
    return m_setting->schedulerMode() == CAITaskSchedulerSetting::Manual;
}

bool CAITaskScheduler::isInAutoMode() const
{
    return m_setting->schedulerMode() == CAITaskSchedulerSetting::Auto;
}

bool CAITaskScheduler::isUsingRealTimeUpdatePolicy() const
{
    return isInAutoMode() && m_setting->autoSchedulerPolicy() == CAITaskSchedulerSetting::RealTimeUpdate;
}

bool CAITaskScheduler::isAutoModePaused() const
{
    QMutexLocker lock(&m_mutex);
    return m_paused;
}

bool CAITaskScheduler::isAutoModeObservingCanvas() const
{
    return isInAutoMode() && isRunning() && !isAutoModePaused();
}

bool CAITaskScheduler::isAutoModeGeneratingContent() const
{
    QMutexLocker lock(&m_mutex);
    return isInAutoMode() && m_inFlight > 0;
}

// ---- timer ----

void CAITaskScheduler::startAutoSchedulerTimer()
{
    if (m_timerId != 0)
        return;
    const int interval = m_setting->timerInterval() * 1000;
    writeLog(QStringLiteral("---startAutoSchedulerTimer---, timerInterval:") + QString::number(interval));
    m_timerId = startTimer(m_setting->timerInterval() * m_secondLength, Qt::CoarseTimer);
}

void CAITaskScheduler::stopAutoSchedulerTimer()
{
    if (m_timerId <= 0)
        return;
    writeLog(QStringLiteral("---stopAutoSchedulerTimer---"));
    killTimer(m_timerId);
    m_timerId = 0;
}

void CAITaskScheduler::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId || !m_canvasChanged.load())
        return;
    emit notifyAddTaskForTimeIntervalUpdate();
    QMutexLocker lock(&m_canvasMutex);
    m_canvasChanged.store(false);
}

void CAITaskScheduler::onUndoRedoStatusChanged(int)
{
    QMutexLocker lock(&m_canvasMutex);
    m_canvasChanged.store(true);
}

// ---- lifecycle ----

void CAITaskScheduler::startScheduler()
{
    writeLog(QStringLiteral("---startScheduler---"));
    if (isRunning())
        return;
    startSequence();
}

void CAITaskScheduler::startSequence()
{
    {
        QMutexLocker lock(&m_mutex);
        ++s_sessionCounter;
        s_taskCounter = 0;
        m_stopRequested = false;
    }
    start(QThread::LowPriority);
    if (isInAutoMode())
        startAutoSchedulerTimer();
    emit notifySchedulerStarted();
}

void CAITaskScheduler::restartScheduler()
{
    stopScheduler();
    writeLog(QStringLiteral("---startScheduler---"));
    startSequence();
}

void CAITaskScheduler::stopScheduler()
{
    writeLog(QStringLiteral("---stopScheduler---"));
    if (!isRunning())
        return;
    if (m_timerId > 0)
        stopAutoSchedulerTimer();
    {
        QMutexLocker lock(&m_mutex);
        m_stopRequested = true;
        m_paused = false;
        m_wake.wakeOne();
    }
    wait();
    {
        QMutexLocker lock(&m_mutex);
        qDeleteAll(m_queue);
        m_queue.clear();
    }
    emit notifySchedulerStopped();
}

void CAITaskScheduler::pauseScheduler(bool needMutexLocker)
{
    writeLog(QStringLiteral("---pauseScheduler---, isInAutoMode:") + (isInAutoMode() ? QStringLiteral("true")
                                                                                      : QStringLiteral("false")));
    if (!isInAutoMode())
        return;
    if (needMutexLocker)
        m_mutex.lock();
    if (m_timerId > 0)
        stopAutoSchedulerTimer();
    m_paused = true;
    if (needMutexLocker)
        m_mutex.unlock();
    // Emitted unlocked: the panel asks the scheduler's state when it hears it.
    emit notifyAutoModePaused();
}

void CAITaskScheduler::resumeScheduler()
{
    writeLog(QStringLiteral("---resumeScheduler---, isInAutoMode:") + (isInAutoMode() ? QStringLiteral("true")
                                                                                       : QStringLiteral("false")));
    if (!isInAutoMode())
        return;
    {
        QMutexLocker lock(&m_mutex);
        startAutoSchedulerTimer();
        m_paused = false;
        keepNewestTask();
        if (!m_queue.isEmpty())
            m_wake.wakeOne();
    }
    emit notifyAutoModeResume();
}
