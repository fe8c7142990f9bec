#pragma once

#include <QObject>

class CAITaskSchedulerSetting;
class CObjectListModel;

// Schedules AI tasks and keeps their history, a registered QML type and the
// real-time AI controller's scheduler ("pcAITaskScheduler"). No task can run
// yet, so there is never a cache to clear and the history stays empty.
//
// Seam `CAITaskScheduler`, for AI painting I: no task can run, so there is never a cache to clear
// and the history stays empty.
class CAITaskScheduler : public QObject
{
    Q_OBJECT

public:
    explicit CAITaskScheduler(QObject *parent = nullptr);

    // Deletes the cached AI results of a document; there are none yet.
    static void clearLocalCacheDataForDocument(const QString &documentGuid);

    // The scheduler's settings ("pcAITaskSchedulerSetting").
    CAITaskSchedulerSetting *getTaskSchedulerSetting() const;
    // The successfully finished tasks ("RTAIGCListModel").
    CObjectListModel *getSuccessTaskHistoryList() const;

private:
    CAITaskSchedulerSetting *m_setting;
    CObjectListModel *m_successHistory;
};
