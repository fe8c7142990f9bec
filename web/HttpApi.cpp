#include "web/HttpApi.h"

#include "util/KVLog.h"

CHttpApi::CHttpApi(QObject *parent)
    : QObject(parent)
{
}

void CHttpApi::reportSysInfo()
{
    writeLog(QStringLiteral("reportSysInfo: the start-up report is not sent, the REST client is not available yet"));
}
