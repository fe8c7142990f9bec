#pragma once

#include "blockrunner/blocks/sound/SoundSupport.h"
#include "blockrunner/blocks/VPTimedRun.h"

// The block "sound_playuntildone": starts the chosen sound object and holds
// its script until the sound has ended.
class CVPSoundPlayUntilDone : public CVPSoundBlock
{
    Q_OBJECT

public:
    CVPSoundPlayUntilDone(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPPolledRun m_playing;
};
