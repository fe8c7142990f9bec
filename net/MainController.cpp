#include "net/MainController.h"

#include "app/KVLog.h"

CMainController::CMainController(const CMainControllerConfig &config, QObject *parent)
    : QObject(parent)
    , m_config(config)
{
}

const CMainControllerConfig &CMainController::config() const
{
    return m_config;
}

QString CMainController::receiveFolder() const
{
    return m_config.receiveFolder;
}

void CMainController::setLocalIP(const QString &address, int port)
{
    if (address != m_config.localIp && port != m_config.filePort) {
        m_config.localIp = address;
        m_config.filePort = port;
    }
}

void CMainController::doQueryParamByName(const QString &, const QString &)
{
    notAvailable("doQueryParamByName");
}

void CMainController::getUserMessageList(const QString &, int)
{
    notAvailable("getUserMessageList");
}

void CMainController::notAvailable(const char *request) const
{
    writeLog(QStringLiteral("CMainController::") + QLatin1String(request)
             + QStringLiteral(": the network client is not available yet, nothing was sent"));
}
