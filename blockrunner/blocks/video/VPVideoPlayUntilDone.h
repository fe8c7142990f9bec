#pragma once

#include "blockrunner/blocks/VPTimedRun.h"
#include "blockrunner/blocks/video/VideoSupport.h"

// The block "video_playuntildone": starts the chosen video object and holds
// its script until the video has stopped.
class CVPVideoPlayUntilDone : public CVPVideoBlock
{
    Q_OBJECT

public:
    CVPVideoPlayUntilDone(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;
    QString code(const QString &language) override;

private:
    CVPPolledRun m_playing;
};
