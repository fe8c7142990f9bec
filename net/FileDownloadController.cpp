#include "net/FileDownloadController.h"

#include <QMutex>

std::shared_ptr<FileDownloadController> FileDownloadController::GetInstance()
{
    // Shared by whoever holds it; a new one once every holder let it go.
    static QMutex mutex;
    static std::weak_ptr<FileDownloadController> instance;
    QMutexLocker lock(&mutex);
    std::shared_ptr<FileDownloadController> held = instance.lock();
    if (!held) {
        held.reset(new FileDownloadController);
        instance = held;
    }
    return held;
}

void FileDownloadController::stop()
{
    m_stopped = true;
}

bool FileDownloadController::isStopped() const
{
    return m_stopped;
}
