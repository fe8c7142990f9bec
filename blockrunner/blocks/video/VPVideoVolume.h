#pragma once

#include "blockrunner/blocks/video/VideoSupport.h"

// The block "video_volume": reports the chosen video's volume (0 without one).
class CVPVideoVolume : public CVPVideoBlock
{
    Q_OBJECT

public:
    CVPVideoVolume(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
};
