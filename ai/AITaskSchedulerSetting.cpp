#include "ai/AITaskSchedulerSetting.h"

#include "ai/AIPaintFiles.h"
#include "ai/FuncParamManage.h"
#include "framework/IKvPage.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"

namespace {

const QString kModeKey = QStringLiteral("AIScheduler/AISchedulerMode");
const QString kPolicyKey = QStringLiteral("AIScheduler/AIAutoSchedulerPolicy");
const QString kIntervalKey = QStringLiteral("AIScheduler/AITimerInterval");
const QString kSeedKey = QStringLiteral("seedKey");

constexpr int kDefaultInterval = 3;

} // namespace

CAITaskSchedulerSetting::CAITaskSchedulerSetting(QObject *parent)
    : QObject(parent)
{
    CKVAppSetting *store = CKVAppSetting::GetInstance();
    m_mode = store->value(kModeKey, int(Auto)).toInt();
    m_policy = store->value(kPolicyKey, int(RealTimeUpdate)).toInt();
    m_interval = store->value(kIntervalKey, kDefaultInterval).toInt();
}

void CAITaskSchedulerSetting::setSchedulerMode(int mode)
{
    m_mode = mode;
    CKVAppSetting *store = CKVAppSetting::GetInstance();
    store->setValue(kModeKey, mode);
    // The store writes its own copy at its next save: it must hold the new value too.
    store->setAISchedulerMode(mode);
}

void CAITaskSchedulerSetting::setAutoSchedulerPolicy(int policy)
{
    m_policy = policy;
    CKVAppSetting::GetInstance()->setValue(kPolicyKey, policy);
    CKVAppSetting::GetInstance()->setAIAutoSchedulerPolicy(policy);
    if (policy != RealTimeUpdate)
        return;
    const QString server = CFuncParamManage::GetInstance()->getFuncValue(QStringLiteral("airttimer"));
    bool converted = false;
    const int value = server.toInt(&converted, 10);
    writeLog(QStringLiteral("---setAutoSchedulerPolicy--- airttimer interval from server: ") + server
             + QStringLiteral(", bConvertOK: ") + (converted ? QStringLiteral("true") : QStringLiteral("false")));
    takeInterval(converted ? value : kDefaultInterval);
}

void CAITaskSchedulerSetting::setTimerInterval(int interval)
{
    takeInterval(interval);
}

bool CAITaskSchedulerSetting::takeInterval(int interval)
{
    const int lowest = CKVAppSetting::GetInstance()->isLocalAIMode() ? 1 : 3;
    if (interval < lowest || interval > 999)
        return false;
    m_interval = interval;
    CKVAppSetting::GetInstance()->setValue(kIntervalKey, interval);
    CKVAppSetting::GetInstance()->setAITimerInterval(interval);
    return true;
}

int CAITaskSchedulerSetting::getSeedKey() const
{
    IKvPage *page = aipaint::currentPage();
    const QVariant seed = page ? page->getNamedProperty(kSeedKey) : QVariant();
    return seed.isValid() ? seed.toInt() : -1;
}

void CAITaskSchedulerSetting::setSeedKey(int seedKey)
{
    if (IKvPage *page = aipaint::currentPage())
        page->setNamedProperty(kSeedKey, seedKey);
}

void CAITaskSchedulerSetting::reset()
{
    setSchedulerMode(Auto);
    setAutoSchedulerPolicy(RealTimeUpdate);
    m_interval = kDefaultInterval;
    CKVAppSetting::GetInstance()->setValue(kIntervalKey, kDefaultInterval);
    CKVAppSetting::GetInstance()->setAITimerInterval(kDefaultInterval);
}
