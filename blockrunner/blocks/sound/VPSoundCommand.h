#pragma once

#include "blockrunner/blocks/sound/SoundSupport.h"

// The sound commands, each sending its command with one "value". A row each:
// the command, what it acts on, the program line, the Scratch opcode and, for
// the chosen sound, whether the sound menu goes with it (Scratch stops all
// sounds only: there the choice is not written) and whether the script waits.
// - The chosen sound: started at the page volume (and its script held until
//   the sound has ended), or stopped.
// - The page volume, held to 0..100: set to the number of the input, or changed
//   by it (the amount truncated toward zero, in doubles: a huge amount must not
//   wrap around before it is held).
class CVPSoundCommand : public CVPSoundBlock
{
    Q_OBJECT

public:
    enum class Target { Sound, SetVolume, ChangeVolume };
    struct Kind
    {
        const char *command;
        Target target;
        const char *volumeInput; // the number input of the volume rows
        const char *python;      // %1 the module, %2 the sound or the number
        const char *opcode;
        bool menuExported;
        bool untilDone = false; // polled until the sound has ended
    };

    CVPSoundCommand(CBlockrunner *engine, QObject *parent, const Kind &kind);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

    // The family's table.
    static const Kind kPlayUntilDone, kPlay, kStopOne, kSetVolumeTo, kChangeVolumeBy;

private:
    // The volume the command sets.
    int volume() const;

    const Kind &m_kind;
    CVPInput m_amount;
    CVPPolledRun m_playing;
};
