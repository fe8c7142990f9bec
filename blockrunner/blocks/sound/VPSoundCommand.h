#pragma once

#include "blockrunner/blocks/sound/SoundSupport.h"

// The commands on the chosen sound that are done at once: start it at the page
// volume, or stop it. A row each: the command, the program line, the Scratch
// opcode and whether the sound menu goes with it (Scratch stops all sounds
// only: there the choice is not written).
class CVPSoundCommand : public CVPSoundBlock
{
    Q_OBJECT

public:
    struct Kind
    {
        const char *command;
        const char *python; // %1 the module, %2 the sound
        const char *opcode;
        bool menuExported;
    };

    CVPSoundCommand(CBlockrunner *engine, QObject *parent, const Kind &kind);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

    // The family's table.
    static const Kind kPlay, kStopOne;

private:
    const Kind &m_kind;
};

// The commands that set the page volume, held to 0..100: to the number of the
// input or changed by it (the amount truncated toward zero, in doubles: a huge
// amount must not wrap around before it is held). A row each: the input, whether
// it changes the volume, the program line and the Scratch opcode.
class CVPSoundVolumeCommand : public CVPSoundBlock
{
    Q_OBJECT

public:
    struct Kind
    {
        const char *input;
        bool change;
        const char *python; // %1 the module, %2 the number
        const char *opcode;
    };

    CVPSoundVolumeCommand(CBlockrunner *engine, QObject *parent, const Kind &kind);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

    // The family's table.
    static const Kind kSetTo, kChangeBy;

private:
    const Kind &m_kind;
    CVPInput m_amount;
};
