#include "blockrunner/blocks/sound/VPSoundCommand.h"

#include "blockrunner/core/Blockrunner.h"

#include <cmath>

// The families' tables.
const CVPSoundCommand::Kind CVPSoundCommand::kPlay{"sound_play", "%1.sound_play('%2')",
                                                   "sound_play", true};
const CVPSoundCommand::Kind CVPSoundCommand::kStopOne{"sound_stop_one", "%1.sound_stop('%2')",
                                                      "sound_stopallsounds", false};

const CVPSoundVolumeCommand::Kind CVPSoundVolumeCommand::kSetTo{
    "VOLUME", false, "%1.sound_set_volume(%2)", "sound_setvolumeto"};
const CVPSoundVolumeCommand::Kind CVPSoundVolumeCommand::kChangeBy{
    "DVOLUME", true, "%1.sound_change_volume_by(%2)", "sound_changevolumeby"};

CVPSoundCommand::CVPSoundCommand(CBlockrunner *engine, QObject *parent, const Kind &kind)
    : CVPSoundBlock(engine, parent)
    , m_kind(kind)
{
    declare({&m_sound});
}

void CVPSoundCommand::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                          const QString &trackGuid)
{
    runCommandStep(done, yield, hasValue, trackGuid, false, [&] {
        send(QLatin1String(m_kind.command), {{QStringLiteral("value"), m_sound.text}});
    });
}

QString CVPSoundCommand::code(const QString &language)
{
    return pythonLine(language, QLatin1String(m_kind.python),
                      {PythonText::quoted(soundName(language))});
}

void CVPSoundCommand::toScratch(QJsonObject &blocks)
{
    if (m_kind.menuExported)
        writeSoundBlock(blocks, QLatin1String(m_kind.opcode));
    else
        writeBlock(blocks, QLatin1String(m_kind.opcode), QJsonObject(), QJsonObject(), {});
}

CVPSoundVolumeCommand::CVPSoundVolumeCommand(CBlockrunner *engine, QObject *parent,
                                             const Kind &kind)
    : CVPSoundBlock(engine, parent)
    , m_kind(kind)
    , m_amount(CVPInput::numberInput(QLatin1String(kind.input), 0))
{
    declare({&m_amount});
}

void CVPSoundVolumeCommand::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                const QString &trackGuid)
{
    runCommandStep(done, yield, hasValue, trackGuid, false, [&] {
        int volume = heldVolume(m_amount.number);
        if (m_kind.change) {
            const int current = m_pEngine ? m_pEngine->getSoundVolume() : 0;
            volume = heldVolume(current + std::trunc(m_amount.number));
        }
        send(QStringLiteral("sound_setvolumeto"), {{QStringLiteral("value"), volume}});
    });
}

QString CVPSoundVolumeCommand::code(const QString &language)
{
    return pythonLine(language, QLatin1String(m_kind.python), {pythonNumber(m_amount, language)});
}

void CVPSoundVolumeCommand::toScratch(QJsonObject &blocks)
{
    writeVolumeBlock(blocks, QLatin1String(m_kind.opcode), m_amount);
}
