#include "ai/AITaskSchedulerSetting.h"

CAITaskSchedulerSetting::CAITaskSchedulerSetting(QObject *parent)
    : QObject(parent)
{
}
