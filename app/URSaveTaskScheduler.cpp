#include "app/URSaveTaskScheduler.h"

#include "app/KVLog.h"

CURSaveTaskScheduler::CURSaveTaskScheduler(QObject *parent)
    : QObject(parent)
{
}

void CURSaveTaskScheduler::loadRecords()
{
    writeLog(QStringLiteral("loadRecords: recent projects are not available yet"));
}
