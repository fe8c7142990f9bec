#include "net/update/FileDownloadController.h"

#include "net/update/DownloadTask.h"

#include <QMutexLocker>

std::shared_ptr<FileDownloadController> FileDownloadController::GetInstance()
{
    // Shared by whoever holds it; a new one once every holder let it go.
    static QMutex mutex;
    static std::weak_ptr<FileDownloadController> instance;
    QMutexLocker lock(&mutex);
    std::shared_ptr<FileDownloadController> held = instance.lock();
    if (!held) {
        held = std::make_shared<FileDownloadController>();
        instance = held;
    }
    return held;
}

FileDownloadController::FileDownloadController(QObject *parent)
    : QObject(parent)
{
    m_pool.setMaxThreadCount(kMaxThreads);
}

FileDownloadController::~FileDownloadController()
{
    stop();
}

void FileDownloadController::addDownloadTask(const QString &path, const QString &url, const QVariantMap &params)
{
    // Made whole before anyone else can see it.
    auto task = std::make_shared<DownloadTask>();
    // Its end is handled, and the task deleted, on this object's thread.
    task->moveToThread(thread());
    task->setPath(path);
    task->setUrl(url);
    task->setFinishedCallback([this](bool, qint64, const QString &p) { onFinished(p); });
    task->setErrorCallback([this](int, const QString &, const QString &p) { onFailed(p); });
    task->setProgressCallback([](qint64, qint64, const QString &) {});
    task->addParams(params);
    // A queued call to this object, dropped if it is gone first (its
    // destructor waits for the pool, so no run outlives it).
    task->setEndedCallback([this](DownloadTask *ended, const QString &p) {
        QMetaObject::invokeMethod(this, [this, ended, p] { onEnded(ended, p); }, Qt::QueuedConnection);
    });

    QMutexLocker lock(&m_mutex);
    // A second request for a path being fetched is dropped: the running task
    // reports with its own tags. Checked and entered in one locked step.
    if (!m_accepting || m_tasks.contains(path))
        return;
    task->setRawHeaders(m_headers);
    m_tasks.insert(path, task.get());
    m_live.insert(task.get(), task);
    m_pool.start(task.get(), 0);
}

void FileDownloadController::onFinished(const QString &path)
{
    QList<QVariantMap> params;
    {
        QMutexLocker lock(&m_mutex);
        DownloadTask *task = m_tasks.take(path);
        if (task)
            params = task->getParams();
    }
    for (const QVariantMap &p : params) {
        emit downloadTest(path, p.value(QStringLiteral("obj_id")).toString(),
                          p.value(QStringLiteral("imageType")).toString(), p.value(QStringLiteral("strId")).toString());
    }
}

void FileDownloadController::onFailed(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    m_tasks.remove(path);
}

void FileDownloadController::stopDownloadTask(const QString &path)
{
    std::shared_ptr<DownloadTask> task;
    {
        QMutexLocker lock(&m_mutex);
        task = m_live.value(m_tasks.value(path));
    }
    if (task)
        task->stop();
}

void FileDownloadController::setRawHeaders(const QMap<QString, QString> &headers)
{
    QMutexLocker lock(&m_mutex);
    m_headers = headers;
}

bool FileDownloadController::isDownloading(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    return m_tasks.contains(path);
}

void FileDownloadController::onEnded(DownloadTask *task, const QString &filename)
{
    // Compared only: after stop a late notice may name a task already deleted.
    std::shared_ptr<DownloadTask> ended;
    {
        QMutexLocker lock(&m_mutex);
        // Only this task's own entry: a newer task for the path stays.
        if (m_tasks.value(filename) == task)
            m_tasks.remove(filename);
        ended = m_live.take(task);
    }
}

void FileDownloadController::stop()
{
    QList<std::shared_ptr<DownloadTask>> tasks;
    {
        QMutexLocker lock(&m_mutex);
        m_accepting = false;
        m_tasks.clear();
        tasks = m_live.values();
    }
    for (const std::shared_ptr<DownloadTask> &task : tasks) {
        if (!m_pool.tryTake(task.get()))
            task->stop();
    }
    m_pool.waitForDone();
    QMutexLocker lock(&m_mutex);
    m_live.clear();
}

bool FileDownloadController::isStopped() const
{
    QMutexLocker lock(&m_mutex);
    return !m_accepting;
}
