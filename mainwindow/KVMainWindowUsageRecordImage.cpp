#include "mainwindow/KVMainWindowUsageRecordImage.h"

#include "app/URSaveTaskScheduler.h"
#include "mainwindow/GuiThreadCall.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <memory>

namespace {

// Bounds the wait of a loader thread for a window that does not answer; a
// window tearing down its QML views (which wait for their loader threads)
// lets its waiting loaders go at once (closeUsageRecordImages).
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

// Each open window's gate: closed as the window starts tearing down, which
// lets go at once of the loader threads that wait for it (its thread is about
// to wait for them), dropped when the window is gone.
QMutex &gatesMutex()
{
    static QMutex mutex;
    return mutex;
}

QHash<const QObject *, std::shared_ptr<GuiThreadCallGate>> &gates()
{
    static QHash<const QObject *, std::shared_ptr<GuiThreadCallGate>> all;
    return all;
}

std::shared_ptr<GuiThreadCallGate> gateOf(const QObject *window)
{
    QMutexLocker lock(&gatesMutex());
    return gates().value(window);
}

} // namespace

bool isUsageRecordImage(const QString &id)
{
    return id.startsWith(QLatin1String("UsageRecord"));
}

void openUsageRecordImages(QObject *window)
{
    {
        QMutexLocker lock(&gatesMutex());
        gates().insert(window, std::make_shared<GuiThreadCallGate>());
    }
    QObject::connect(window, &QObject::destroyed, [window] {
        QMutexLocker lock(&gatesMutex());
        gates().remove(window);
    });
}

void closeUsageRecordImages(QObject *window)
{
    if (const std::shared_ptr<GuiThreadCallGate> gate = gateOf(window))
        gate->close();
}

bool usageRecordImagesWaiting(QObject *window)
{
    const std::shared_ptr<GuiThreadCallGate> gate = gateOf(window);
    return gate && gate->hasWaiting();
}

QImage requestUsageRecordImage(QObject *window, const QString &id, const UsageRecordSource &records)
{
    const QString key = keyOf(id);
    if (key.isEmpty() || !window)
        return QImage();
    const std::shared_ptr<GuiThreadCallGate> gate = gateOf(window);
    return callOnObjectThread<QImage>(
        window, [records, key] { return loadOnThisThread(records, key); }, kAnswerTimeoutMs, QImage(), gate.get());
}
