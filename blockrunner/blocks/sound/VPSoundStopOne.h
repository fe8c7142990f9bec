#pragma once

#include "blockrunner/blocks/sound/SoundSupport.h"

// The block "sound_stop_one": stops the chosen sound object.
class CVPSoundStopOne : public CVPSoundBlock
{
    Q_OBJECT

public:
    CVPSoundStopOne(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;
};
