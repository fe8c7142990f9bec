#pragma once

#include "blockrunner/blocks/video/VideoSupport.h"

// The block "video_progress": reports the chosen video's playing position as
// mm:ss, or HH:mm:ss from an hour on (empty without a video).
class CVPVideoProgress : public CVPVideoBlock
{
    Q_OBJECT

public:
    CVPVideoProgress(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
};
