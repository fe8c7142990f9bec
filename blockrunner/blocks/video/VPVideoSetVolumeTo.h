#pragma once

#include "blockrunner/blocks/video/VideoSupport.h"

// The block "video_setvolumeto": sets the chosen video's volume to VOLUME,
// held to 0..100.
class CVPVideoSetVolumeTo : public CVPVideoBlock
{
    Q_OBJECT

public:
    CVPVideoSetVolumeTo(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;

private:
    CVPInput m_volume = CVPInput::numberInput(QStringLiteral("VOLUME"), 0);
};
