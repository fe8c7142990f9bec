#pragma once

#include "blockrunner/blocks/video/VideoSupport.h"

// The block "video_stopatprogress": the position (h:m:s, m:s or s) at which
// the chosen video stops playing.
class CVPVideoStopAtProgress : public CVPVideoBlock
{
    Q_OBJECT

public:
    CVPVideoStopAtProgress(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;

private:
    CVPInput m_position = CVPInput::textInput(QStringLiteral("PROGRESS"));
};
