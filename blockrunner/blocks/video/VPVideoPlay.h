#pragma once

#include "blockrunner/blocks/video/VideoSupport.h"

// The block "video_play": starts the chosen video object of the page.
class CVPVideoPlay : public CVPVideoBlock
{
    Q_OBJECT

public:
    CVPVideoPlay(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
};
