#pragma once

#include "blockrunner/blocks/video/VideoSupport.h"

// The block "video_forwardbackward": moves the chosen video's playing position
// by DPROGRESS seconds (backward when negative).
class CVPVideoForwardBackward : public CVPVideoBlock
{
    Q_OBJECT

public:
    CVPVideoForwardBackward(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;

private:
    CVPInput m_step = CVPInput::numberInput(QStringLiteral("DPROGRESS"), 0);
};
