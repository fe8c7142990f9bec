#include "app/WindowServiceController.h"

#include "app/KVAppInstance.h"
#include "materials/LocalFolderManage.h"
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

void CWindowServiceController::addFolderScanner(const QString &folder, CLocalFolderManage *scanner)
{
    QMutexLocker lock(&m_folderScannerMutex);
    m_folderScanners.insert(folder, scanner);
}

void CWindowServiceController::stopFolderScanners()
{
    QMap<QString, CLocalFolderManage *> scanners;
    {
        QMutexLocker lock(&m_folderScannerMutex);
        scanners = m_folderScanners;
        m_folderScanners.clear();
    }
    for (auto it = scanners.constBegin(); it != scanners.constEnd(); ++it) {
        writeLog(QStringLiteral("try to stop thread: ") + it.key());
        it.value()->stopManage();
        delete it.value();
        writeLog(QStringLiteral("thread ") + it.key() + QStringLiteral("stoped."));
    }
}

bool CWindowServiceController::reconnectWebWhenOnline(bool online)
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    CFrontendController *frontend = instance ? instance->getFrontendController() : nullptr;
    if (!online || !setting || !setting->isOnlineMode() || !frontend)
        return false;
    frontend->connectToHostCorvathWebUrl();
    return true;
}
