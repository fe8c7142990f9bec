/*
 * A reporter without fields: nothing is carried from one run to the next, so the class declares no
 * reset of its own.
 */
#pragma once

#include "blockrunner/blocks/sound/SoundSupport.h"

// The block "sound_volume": reports the page volume.
class CVPSoundVolume : public CVPSoundBlock
{
    Q_OBJECT

public:
    CVPSoundVolume(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;
};
