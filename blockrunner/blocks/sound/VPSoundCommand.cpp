/*
 * Runs the sound commands from one constant row each. The row's target decides which input is
 * declared, what value is sent and how the block is exported; its untilDone flag decides whether
 * run() sends once or polls. The page volume is read from the engine at each change and not stored
 * here, so m_playing is the one state that lasts between runs.
 */
#include "blockrunner/blocks/sound/VPSoundCommand.h"

#include "blockrunner/core/Blockrunner.h"

#include <cmath>

// The family's table.
const CVPSoundCommand::Kind CVPSoundCommand::kPlayUntilDone{
    "sound_play", Target::Sound, nullptr, "%1.sound_play_until_done('%2')", "sound_playuntildone",
    true, true};
const CVPSoundCommand::Kind CVPSoundCommand::kPlay{
    "sound_play", Target::Sound, nullptr, "%1.sound_play('%2')", "sound_play", true};
const CVPSoundCommand::Kind CVPSoundCommand::kStopOne{
    "sound_stop_one", Target::Sound, nullptr, "%1.sound_stop('%2')", "sound_stopallsounds", false};
const CVPSoundCommand::Kind CVPSoundCommand::kSetVolumeTo{
    "sound_setvolumeto", Target::SetVolume, "VOLUME", "%1.sound_set_volume(%2)",
    "sound_setvolumeto", false};
// Shares its command with kSetVolumeTo, because volume() has already turned the change into a
// final level.
const CVPSoundCommand::Kind CVPSoundCommand::kChangeVolumeBy{
    "sound_setvolumeto", Target::ChangeVolume, "DVOLUME", "%1.sound_change_volume_by(%2)",
    "sound_changevolumeby", false};

CVPSoundCommand::CVPSoundCommand(CBlockrunner *engine, QObject *parent, const Kind &kind)
    : CVPSoundBlock(engine, parent)
    , m_kind(kind)
    , m_amount(CVPInput::numberInput(CVPInput::tableText(kind.volumeInput), 0))
{
    // Each row declares just the input it uses. The row is held by reference and must outlive the
    // block, as the static table does.
    if (kind.target == Target::Sound)
        declare({&m_sound});
    else
        declare({&m_amount});
}

// Setting 130 gives 100. Changing 50 by -0.9 leaves 50, because the amount is truncated before it
// is added; truncating the sum 49.1 would give 49.
int CVPSoundCommand::volume() const
{
    if (m_kind.target != Target::ChangeVolume)
        return heldVolume(m_amount.number);
    const int current = m_pEngine ? m_pEngine->getSoundVolume() : 0;
    return heldVolume(current + std::trunc(m_amount.number));
}

void CVPSoundCommand::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                          const QString &trackGuid)
{
    if (m_kind.untilDone) {
        // The first callback starts the sound and the second tells whether it has ended. With no
        // engine it counts as ended, so the script is not held forever.
        runPlayUntilDone(
            m_playing, m_sound, done, yield, hasValue, value, trackGuid,
            [this](const QString &guid) {
                send(QLatin1String(m_kind.command), {{QStringLiteral("value"), guid}});
            },
            [this](const QString &guid) { return !m_pEngine || !m_pEngine->isSoundPlaying(guid); });
        return;
    }
    runCommandStep(done, yield, hasValue, trackGuid, false, [&] {
        // Worked out inside the step, so a change starts from the volume at that moment. Both
        // branches are wrapped in QVariant because a guid text and an int share no common type.
        const QVariant sent = m_kind.target == Target::Sound ? QVariant(m_sound.text)
                                                             : QVariant(volume());
        send(QLatin1String(m_kind.command), {{QStringLiteral("value"), sent}});
    });
}

void CVPSoundCommand::reset()
{
    // Clears the wait of a play-until-done block; the other rows do not use this state in run().
    m_playing.reset();
}

QString CVPSoundCommand::code(const QString &language)
{
    const QString pattern = QLatin1String(m_kind.python);
    // A sound goes into the pattern as a quoted name, a volume as number text without quotes.
    if (m_kind.target == Target::Sound)
        return pythonLine(language, pattern, {PythonText::quoted(soundName(language))});
    return pythonLine(language, pattern, {pythonNumber(m_amount, language)});
}

void CVPSoundCommand::toScratch(QJsonObject &blocks)
{
    const QString opcode = QLatin1String(m_kind.opcode);
    // The target is tested first: volume rows have menuExported false too, and would otherwise be
    // written without their VOLUME input.
    if (m_kind.target != Target::Sound)
        writeVolumeBlock(blocks, opcode, m_amount);
    else if (m_kind.menuExported)
        writeSoundBlock(blocks, opcode);
    else
        writeBlock(blocks, opcode, QJsonObject(), QJsonObject(), {});
}
