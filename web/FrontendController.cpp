#include "web/FrontendController.h"

#include "app/KVLog.h"

CFrontendController::CFrontendController(QObject *parent)
    : QObject(parent)
{
}

void CFrontendController::showCloudSpaceDialog(bool, int, int)
{
    writeLog(QStringLiteral("showCloudSpaceDialog: the online cloud space is not available yet"));
}
