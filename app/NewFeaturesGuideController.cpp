/*
 * Holds a single-shot timer that others start through guidanceTimer(); when it runs out, the main
 * window is asked to close the guidance page. The online flag is a separate static query.
 */
#include "app/NewFeaturesGuideController.h"

#include "app/AppWindowHost.h"
#include "app/KVAppInstance.h"
#include "util/KVAppSetting.h"

#include <QTimer>

namespace {

constexpr int kGuidanceCloseDelayMs = 4000;

} // namespace

CNewFeaturesGuideController::CNewFeaturesGuideController(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(kGuidanceCloseDelayMs);
    m_timer->setSingleShot(true);
    // Nothing starts the timer here. Starting it again while it runs begins the full 4 s anew.
    connect(m_timer, &QTimer::timeout, this, &CNewFeaturesGuideController::onTimeout);
}

CNewFeaturesGuideController::~CNewFeaturesGuideController()
{
    m_timer->stop();
}

bool CNewFeaturesGuideController::isOnlineMode()
{
    CKVAppSetting *setting = CKVAppSetting::existingInstance();
    return setting && setting->isOnlineMode();
}

QTimer *CNewFeaturesGuideController::guidanceTimer() const
{
    return m_timer;
}

void CNewFeaturesGuideController::onTimeout()
{
    // The timer can fire when there is no instance or main window; then nothing is closed.
    CKVAppInstance *instance = CKVAppInstance::existingInstance();
    IAppWindowHost *window = instance ? instance->getMainWindow() : nullptr;
    if (window)
        window->closeDialog(QStringLiteral("KvUserGuidance.qml"), QVariantMap());
}
