#pragma once

#include "blockrunner/blocks/sound/SoundSupport.h"

// The block "sound_play": starts the chosen sound object of the page at the
// page volume and lets the script go on.
class CVPSoundPlay : public CVPSoundBlock
{
    Q_OBJECT

public:
    CVPSoundPlay(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;
};
