#pragma once

#include "blockrunner/blocks/music/MusicSupport.h"

// The block "music_restForBeats": a rest of BEATS beats. Its runs alternate
// like those of the drum and note blocks; each sends the bare command.
class CVPMusicRestForBeats : public CVPMusicBlock
{
    Q_OBJECT

public:
    CVPMusicRestForBeats(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;
    QString code(const QString &language) override;

private:
    CVPInput m_beats = CVPInput::numberInput(QStringLiteral("BEATS"), 0);
    bool m_bStarted = false;
};
