#pragma once

#include "blockrunner/blocks/sound/SoundSupport.h"

// The block "sound_changevolumeby": changes the page volume by DVOLUME, held
// to 0..100.
class CVPSoundChangVolumeBy : public CVPSoundBlock
{
    Q_OBJECT

public:
    CVPSoundChangVolumeBy(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_amount = CVPInput::numberInput(QStringLiteral("DVOLUME"), 0);
};
