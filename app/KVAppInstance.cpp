#include "app/KVAppInstance.h"

#include "app/KVLog.h"

namespace {

CKVAppInstance *s_instance = nullptr;

} // namespace

CKVAppInstance *CKVAppInstance::GetInstance()
{
    if (!s_instance)
        s_instance = new CKVAppInstance;
    return s_instance;
}

void CKVAppInstance::ReleaseInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

void CKVAppInstance::resetUserMessages(bool)
{
    writeLog(QStringLiteral("resetUserMessages: user messages are not available yet"));
}

CZoRTAIController *CKVAppInstance::getRTAIController() const
{
    return nullptr;
}
