#pragma once

#include "blockrunner/blocks/sound/SoundSupport.h"

// The block "sound_stop": stops every sound of the document.
class CVPSoundStop : public CVPSoundBlock
{
    Q_OBJECT

public:
    CVPSoundStop(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;
};
