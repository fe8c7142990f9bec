#pragma once

#include "blockrunner/blocks/video/VideoSupport.h"

// The block "video_startatprogress": the position (h:m:s, m:s or s) at which
// the chosen video starts playing.
class CVPVideoStartAtProgress : public CVPVideoBlock
{
    Q_OBJECT

public:
    CVPVideoStartAtProgress(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;

private:
    CVPInput m_position = CVPInput::textInput(QStringLiteral("PROGRESS"));
};
