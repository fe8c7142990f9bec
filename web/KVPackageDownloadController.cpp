#include "web/KVPackageDownloadController.h"

#include "util/KVLog.h"

CKVPackageDownloadController::CKVPackageDownloadController(QObject *parent)
    : QObject(parent)
{
}

void CKVPackageDownloadController::setMainWindow(QObject *downloadController)
{
    if (m_downloads)
        disconnect(m_downloads, nullptr, this, nullptr);
    m_downloads = downloadController;
    // By name: the download controller lives in the network folder, which this
    // one does not include.
    if (m_downloads)
        connect(m_downloads, SIGNAL(downloadTest(QString, QString, QString, QString)), this,
                SLOT(OnDownloadResult(QString, QString, QString, QString)));
}

QObject *CKVPackageDownloadController::downloadController() const
{
    return m_downloads;
}

void CKVPackageDownloadController::downloadVideoInfo()
{
    writeLog(QStringLiteral("downloadVideoInfo: the video package description is not available yet"));
}

void CKVPackageDownloadController::OnDownloadResult(QString strTag, const QString &, QString, QString)
{
    writeLog(QStringLiteral("package download result for \"%1\": packages are not available yet").arg(strTag));
}
