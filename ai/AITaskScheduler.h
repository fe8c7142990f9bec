#pragma once

#include <QObject>

// Schedules AI tasks and keeps their history, a registered QML type. No task
// can run yet, so there is never a cache to clear.
class CAITaskScheduler : public QObject
{
    Q_OBJECT

public:
    explicit CAITaskScheduler(QObject *parent = nullptr);

    // Deletes the cached AI results of a document; there are none yet.
    static void clearLocalCacheDataForDocument(const QString &documentGuid);
};
