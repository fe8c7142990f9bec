#pragma once

#include "blockrunner/blocks/video/VideoSupport.h"

// The block "video_playback_rate": hands the rate text of the field
// VIDEO_RATE (such as 1.5X) to the chosen video.
class CVPVideoPlaybackRate : public CVPVideoBlock
{
    Q_OBJECT

public:
    CVPVideoPlaybackRate(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;

private:
    static CVPInput rateInput();
    CVPInput m_rate = rateInput();
};
