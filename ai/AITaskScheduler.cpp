#include "ai/AITaskScheduler.h"

CAITaskScheduler::CAITaskScheduler(QObject *parent)
    : QObject(parent)
{
}

void CAITaskScheduler::clearLocalCacheDataForDocument(const QString &)
{
}
