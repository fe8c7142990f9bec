#include "batch/ActionReplayManager.h"

namespace {
CActionReplayManager *s_replayManager = nullptr;
}

CActionReplayManager *CActionReplayManager::GetInstance()
{
    if (!s_replayManager)
        s_replayManager = new CActionReplayManager;
    return s_replayManager;
}

CActionReplayManager *CActionReplayManager::existingInstance()
{
    return s_replayManager;
}

void CActionReplayManager::ReleaseInstance()
{
    delete s_replayManager;
    s_replayManager = nullptr;
}
