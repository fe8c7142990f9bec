/*
 * Holds shared references to the download and update-request controllers, where a new one replaces
 * the reference kept before, and restarts the front end's web connection when the network returns.
 */
#include "app/WindowServiceController.h"

#include "app/KVAppInstance.h"
#include "net/update/FileDownloadController.h"
#include "net/update/FileUpdateRequestController.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "web/FrontendController.h"

#include <QMutexLocker>

CWindowServiceController::CWindowServiceController() = default;

CWindowServiceController::~CWindowServiceController() = default;

void CWindowServiceController::setDownloads(std::shared_ptr<FileDownloadController> downloads)
{
    m_downloads = std::move(downloads);
}

void CWindowServiceController::setUpdateRequest(std::shared_ptr<FileUpdateRequestController> request)
{
    m_updateRequest = std::move(request);
}

bool CWindowServiceController::reconnectWebWhenOnline(bool online)
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    CFrontendController *frontend = instance ? instance->getFrontendController() : nullptr;
    // A missing settings object, application instance or front end counts the same as being
    // offline. True means the connect call was made, not that the connection succeeded.
    if (!online || !setting || !setting->isOnlineMode() || !frontend)
        return false;
    frontend->connectToHostCorvathWebUrl();
    return true;
}
