#include "ai/AITaskScheduler.h"

#include "ai/AITaskSchedulerSetting.h"
#include "ui/ObjectListModel.h"

CAITaskScheduler::CAITaskScheduler(QObject *parent)
    : QObject(parent)
    , m_setting(new CAITaskSchedulerSetting(this))
    , m_successHistory(new CObjectListModel(this))
{
}

void CAITaskScheduler::clearLocalCacheDataForDocument(const QString &)
{
}

CAITaskSchedulerSetting *CAITaskScheduler::getTaskSchedulerSetting() const
{
    return m_setting;
}

CObjectListModel *CAITaskScheduler::getSuccessTaskHistoryList() const
{
    return m_successHistory;
}
