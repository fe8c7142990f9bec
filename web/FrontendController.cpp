#include "web/FrontendController.h"

#include "util/KVLog.h"
#include "util/KVTranslator.h"

CFrontendController::CFrontendController(QObject *parent)
    : QObject(parent)
{
}

void CFrontendController::showCloudSpaceDialog(bool, int, int)
{
    writeLog(QStringLiteral("showCloudSpaceDialog: the online cloud space is not available yet"));
    CKVTranslator *translator = CKVTranslator::GetInstance();
    const QString fallback = QStringLiteral("The cloud space is not available yet.");
    emit notAvailable(translator ? translator->getString(QStringLiteral("IDS_CLOUD_SPACE_NOT_AVAILABLE"), fallback)
                                 : fallback);
}

void CFrontendController::connectToHostCorvathWebUrl()
{
    writeLog(QStringLiteral("connectToHostCorvathWebUrl: the partner page probe is not available yet"));
}

void CFrontendController::showScalablePopWindow(const QString &url, int, int)
{
    writeLog(QStringLiteral("showScalablePopWindow: the pop-up page is not available yet: ") + url);
    CKVTranslator *translator = CKVTranslator::GetInstance();
    const QString fallback = QStringLiteral("The pop-up page is not available yet.");
    emit notAvailable(translator ? translator->getString(QStringLiteral("IDS_POP_WINDOW_NOT_AVAILABLE"), fallback)
                                 : fallback);
}
