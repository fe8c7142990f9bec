#include "ai/AIGCController.h"

#include "ai/AIGCBaseInfo.h"
#include "app/KVAppInstance.h"
#include "app/KVLog.h"
#include "ui/ObjectListModel.h"

namespace {

// The relay of the requests; null (and logged) before the instance exists.
CKVAppInstance *relay(const char *request)
{
    CKVAppInstance *instance = CKVAppInstance::existingInstance();
    if (!instance)
        writeLog(QStringLiteral("CAIGCController::") + QLatin1String(request)
                 + QStringLiteral(": no application instance, nothing was sent"));
    return instance;
}

} // namespace

CAIGCController::CAIGCController(QObject *parent)
    : QObject(parent)
    , m_baseInfo(new CAIGCBaseInfo(this))
    , m_styles(new CObjectListModel(this))
    , m_turboStyles(new CObjectListModel(this))
{
    if (CKVAppInstance *instance = CKVAppInstance::existingInstance()) {
        connect(instance, &CKVAppInstance::replyAIGCTxtGenerateImg, this, &CAIGCController::replyAIGCTxtGenerateImg);
        connect(instance, &CKVAppInstance::replyAIGCImgGenerateImg, this, &CAIGCController::replyAIGCImgGenerateImg);
        connect(instance, &CKVAppInstance::replyAiRecognitionFilling, this,
                &CAIGCController::replyAiRecognitionFilling);
    }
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
    if (CKVAppInstance *instance = relay("doGetAIGCStyleList"))
        instance->doGetAIGCStyleList(modelGroup);
}

void CAIGCController::doGetHomePopUrl(const QVariantMap &params)
{
    if (CKVAppInstance *instance = relay("doGetHomePopUrl"))
        instance->doGetHomePopUrl(params);
}

void CAIGCController::doAIGCTxtGenerateImg(const QVariantMap &params)
{
    if (CKVAppInstance *instance = relay("doAIGCTxtGenerateImg"))
        instance->doAIGCTxtGenerateImg(params);
}

void CAIGCController::doAIGCImgGenerateImg(const QVariantMap &params)
{
    if (CKVAppInstance *instance = relay("doAIGCImgGenerateImg"))
        instance->doAIGCImgGenerateImg(params);
}

void CAIGCController::doAiRecognitionFilling(const QVariantMap &params)
{
    if (CKVAppInstance *instance = relay("doAiRecognitionFilling"))
        instance->doAiRecognitionFilling(params);
}
