#pragma once

#include "blockrunner/blocks/music/MusicSupport.h"

// The block "music_getTempo": reports the engine's tempo in beats a minute.
class CVPMusicGetTempo : public CVPMusicBlock
{
    Q_OBJECT

public:
    CVPMusicGetTempo(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
};
