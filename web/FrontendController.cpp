#include "web/FrontendController.h"

#include "util/KVLog.h"

CFrontendController::CFrontendController(QObject *parent)
    : QObject(parent)
{
}

void CFrontendController::showCloudSpaceDialog(bool, int, int)
{
    writeLog(QStringLiteral("showCloudSpaceDialog: the online cloud space is not available yet"));
}

void CFrontendController::connectToHostCorvathWebUrl()
{
    writeLog(QStringLiteral("connectToHostCorvathWebUrl: the partner page probe is not available yet"));
}
