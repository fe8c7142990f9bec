/*
 * Declares a block that holds one instrument choice, filled at parsing and resolved anew on each
 * run.
 */
#pragma once

#include "blockrunner/blocks/music/MusicSupport.h"

// The block "music_setInstrument": the instrument of the field INSTRUMENT.
class CVPMusicSetInstrument : public CVPMusicBlock
{
    Q_OBJECT

public:
    CVPMusicSetInstrument(CBlockrunner *engine, QObject *parent);

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;

private:
    // Its number stays 0 until parsing finds an integer under this key.
    CVPMusicChoice m_instrument{QStringLiteral("INSTRUMENT"), CVPInput::InFields};
};
