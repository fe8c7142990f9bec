#pragma once

#include "blockrunner/blocks/sound/SoundSupport.h"

// The block "sound_setvolumeto": sets the page volume to VOLUME, held to
// 0..100.
class CVPSoundSetVolumeTo : public CVPSoundBlock
{
    Q_OBJECT

public:
    CVPSoundSetVolumeTo(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_volume = CVPInput::numberInput(QStringLiteral("VOLUME"), 0);
};
