#pragma once

#include <QObject>

// Records user actions and replays them over batch files. Recording comes
// with batch processing; until then nothing is recorded.
//
// Seam `CActionReplayManager`, for Recorded actions: nothing is recorded.
class CActionReplayManager : public QObject
{
    Q_OBJECT

public:
    static CActionReplayManager *GetInstance();
    static CActionReplayManager *existingInstance();
    static void ReleaseInstance();

private:
    CActionReplayManager() = default;
};
