#include "batch/ActionReplayManager.h"

namespace {
CActionReplayManager *s_instance = nullptr;
}

CActionReplayManager *CActionReplayManager::GetInstance()
{
    if (!s_instance)
        s_instance = new CActionReplayManager;
    return s_instance;
}

CActionReplayManager *CActionReplayManager::existingInstance()
{
    return s_instance;
}

void CActionReplayManager::ReleaseInstance()
{
    delete s_instance;
    s_instance = nullptr;
}
