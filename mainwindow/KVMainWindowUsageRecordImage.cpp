#include "mainwindow/KVMainWindowUsageRecordImage.h"

#include "app/URSaveTaskScheduler.h"

#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QWaitCondition>

#include <memory>

namespace {

// Bounds the wait of a loader thread, so that a window busy tearing down its
// QML views (which wait for their loader threads) never deadlocks with it.
constexpr unsigned long kAnswerTimeoutMs = 5000;

QString keyOf(const QString &id)
{
    // The key is a plain path (not percent-encoded); the preview number follows it.
    const QString marker = QStringLiteral("strKey=");
    const int start = id.indexOf(marker);
    if (start < 0)
        return QString();
    const int from = start + marker.size();
    const int end = id.lastIndexOf(QLatin1String("&prviewId="));
    return end >= from ? id.mid(from, end - from) : id.mid(from);
}

QImage loadOnThisThread(const UsageRecordSource &source, const QString &key)
{
    CURSaveTaskScheduler *records = source ? source() : nullptr;
    return records ? records->loadImage(key) : QImage();
}

struct Answer
{
    QMutex mutex;
    QWaitCondition ready;
    bool done = false;
    QImage image;

    void finish(const QImage &result)
    {
        QMutexLocker lock(&mutex);
        if (done)
            return;
        image = result;
        done = true;
        ready.wakeAll();
    }
};

// Ends the wait when the posted call is dropped unrun (its window deleted).
class DroppedGuard
{
public:
    explicit DroppedGuard(std::shared_ptr<Answer> answer)
        : m_answer(std::move(answer))
    {
    }
    ~DroppedGuard() { m_answer->finish(QImage()); }
    Q_DISABLE_COPY_MOVE(DroppedGuard)

    Answer &answer() { return *m_answer; }

private:
    std::shared_ptr<Answer> m_answer;
};

} // namespace

bool isUsageRecordImage(const QString &id)
{
    return id.startsWith(QLatin1String("UsageRecord"));
}

QImage requestUsageRecordImage(QObject *window, const QString &id, const UsageRecordSource &records)
{
    const QString key = keyOf(id);
    if (key.isEmpty() || !window)
        return QImage();
    if (QThread::currentThread() == window->thread())
        return loadOnThisThread(records, key);

    auto answer = std::make_shared<Answer>();
    auto guard = std::make_shared<DroppedGuard>(answer);
    QMetaObject::invokeMethod(
        window, [guard, records, key] { guard->answer().finish(loadOnThisThread(records, key)); },
        Qt::QueuedConnection);
    guard.reset();
    QMutexLocker lock(&answer->mutex);
    if (!answer->done)
        answer->ready.wait(&answer->mutex, kAnswerTimeoutMs);
    return answer->done ? answer->image : QImage();
}
