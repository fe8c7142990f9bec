#include "ai/AIGCController.h"

#include "ai/AIGCBaseInfo.h"
#include "ui/ObjectListModel.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

CAIGCController::CAIGCController(QObject *parent)
    : QObject(parent)
    , m_baseInfo(new CAIGCBaseInfo(this))
    , m_styles(new CObjectListModel(this))
    , m_turboStyles(new CObjectListModel(this))
{
}

bool CAIGCController::relayConnected(const char *request, const QMetaMethod &signal) const
{
    if (isSignalConnected(signal))
        return true;
    writeLog(QStringLiteral("CAIGCController::") + QLatin1String(request)
             + QStringLiteral(": no application instance, nothing was sent"));
    return false;
}

namespace {

QString aigcText(const char *key, const char *fallback)
{
    CKVTranslator *translator = CKVTranslator::GetInstance();
    return translator ? translator->getString(QLatin1String(key), QString::fromUtf8(fallback))
                      : QString::fromUtf8(fallback);
}

} // namespace

void CAIGCController::doPictureFromPicture()
{
    writeLog(QStringLiteral("CAIGCController::doPictureFromPicture: AI picture from picture is not available yet"));
    emit notAvailable(aigcText("IDS_AI_PIC_NOT_AVAILABLE", "AI picture from picture is not available yet."));
}

void CAIGCController::doLineArtColouring()
{
    writeLog(QStringLiteral("CAIGCController::doLineArtColouring: AI line art colouring is not available yet"));
    emit notAvailable(aigcText("IDS_AI_LINE_ART_NOT_AVAILABLE", "AI line art colouring is not available yet."));
}

CAIGCBaseInfo *CAIGCController::getAIGCBaseInfo() const
{
    return m_baseInfo;
}

CObjectListModel *CAIGCController::getAIGCStyleModel() const
{
    return m_styles;
}

CObjectListModel *CAIGCController::getAIGCStyleModelTurbo() const
{
    return m_turboStyles;
}

void CAIGCController::doGetAIGCStyleList(const QString &modelGroup)
{
    if (relayConnected("doGetAIGCStyleList", QMetaMethod::fromSignal(&CAIGCController::requestGetAIGCStyleList)))
        emit requestGetAIGCStyleList(modelGroup);
}

void CAIGCController::doGetHomePopUrl(const QVariantMap &params)
{
    if (relayConnected("doGetHomePopUrl", QMetaMethod::fromSignal(&CAIGCController::requestGetHomePopUrl)))
        emit requestGetHomePopUrl(params);
}

void CAIGCController::doAIGCTxtGenerateImg(const QVariantMap &params)
{
    if (relayConnected("doAIGCTxtGenerateImg", QMetaMethod::fromSignal(&CAIGCController::requestAIGCTxtGenerateImg)))
        emit requestAIGCTxtGenerateImg(params);
}

void CAIGCController::doAIGCImgGenerateImg(const QVariantMap &params)
{
    if (relayConnected("doAIGCImgGenerateImg", QMetaMethod::fromSignal(&CAIGCController::requestAIGCImgGenerateImg)))
        emit requestAIGCImgGenerateImg(params);
}

void CAIGCController::doAiRecognitionFilling(const QVariantMap &params)
{
    if (relayConnected("doAiRecognitionFilling", QMetaMethod::fromSignal(&CAIGCController::requestAiRecognitionFilling)))
        emit requestAiRecognitionFilling(params);
}
