#include "net/MainController.h"

#include "util/KVLog.h"

CMainController::CMainController(const CMainControllerConfig &config, QObject *parent)
    : QObject(parent)
    , m_config(config)
{
}

CMainController::~CMainController() = default;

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

void CMainController::doRetouchSkin(const QString &, const QString &, int, int)
{
    notAvailable("doRetouchSkin");
}

void CMainController::doLiquifyFace(const QString &, const QString &, int)
{
    notAvailable("doLiquifyFace");
}

void CMainController::doFaceBeauty(const QString &, const QString &, int, int, int)
{
    notAvailable("doFaceBeauty");
}

void CMainController::doFaceTidyup(const QString &, const QString &, const QVariantList &)
{
    notAvailable("doFaceTidyup");
}

void CMainController::doFaceMakeup(const QString &, const QString &, int, int, int)
{
    notAvailable("doFaceMakeup");
}

void CMainController::doGetAIGCStyleList(const QString &, const QString &)
{
    notAvailable("doGetAIGCStyleList");
}

void CMainController::doGetAIGCRandom(const QString &)
{
    notAvailable("doGetAIGCRandom");
}

void CMainController::doAIGCTxtGenerateImg(const QString &, const QVariantMap &)
{
    notAvailable("doAIGCTxtGenerateImg");
}

void CMainController::doAIGCImgGenerateImg(const QString &, const QVariantMap &)
{
    notAvailable("doAIGCImgGenerateImg");
}

void CMainController::doAIGCImgGenerateImgByTurbo(const QString &, const QVariantMap &)
{
    notAvailable("doAIGCImgGenerateImgByTurbo");
}

void CMainController::doAIGCExtrasImg(const QString &, const QVariantMap &)
{
    notAvailable("doAIGCExtrasImg");
}

void CMainController::doAIGCImgGenerateImgByPC(const QString &, const QVariantMap &)
{
    notAvailable("doAIGCImgGenerateImgByPC");
}

void CMainController::doAiRecognitionFilling(const QString &, const QVariantMap &)
{
    notAvailable("doAiRecognitionFilling");
}

void CMainController::doGetHomePopUrl(const QVariantMap &)
{
    notAvailable("doGetHomePopUrl");
}

void CMainController::doGetUserShareUrl(const QString &, const QVariantMap &)
{
    notAvailable("doGetUserShareUrl");
}

void CMainController::doOnlineImageProcess(int, const QString &, const QString &)
{
    notAvailable("doOnlineImageProcess");
}

void CMainController::notAvailable(const char *request) const
{
    writeLog(QStringLiteral("CMainController::") + QLatin1String(request)
             + QStringLiteral(": the network client is not available yet, nothing was sent"));
}
