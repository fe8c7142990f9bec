#pragma once

#include "blockrunner/blocks/video/VideoSupport.h"

// The block "video_stop_one": stops the chosen video object.
class CVPVideoStopOne : public CVPVideoBlock
{
    Q_OBJECT

public:
    CVPVideoStopOne(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
};
