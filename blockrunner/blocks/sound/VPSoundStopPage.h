#pragma once

#include "blockrunner/blocks/sound/SoundSupport.h"

// The block "sound_stop_page": stops the sounds playing on the page.
class CVPSoundStopPage : public CVPSoundBlock
{
    Q_OBJECT

public:
    CVPSoundStopPage(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;
};
