/*
 * Starts the chosen sound and keeps the script waiting until the engine no longer reports it as
 * playing. The start and the end test are handed to runPlayUntilDone as two lambdas.
 */
#include "blockrunner/blocks/sound/VPSoundPlayUntilDone.h"

#include "blockrunner/core/Blockrunner.h"

CVPSoundPlayUntilDone::CVPSoundPlayUntilDone(CBlockrunner *engine, QObject *parent)
    : CVPSoundBlock(engine, parent)
{
    declare({&m_sound});
}

void CVPSoundPlayUntilDone::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                const QString &trackGuid)
{
    // m_playing carries the wait from one run to the next. Without an engine the end test answers
    // true, so the script is not held.
    runPlayUntilDone(
        m_playing, m_sound, done, yield, hasValue, value, trackGuid,
        [this](const QString &guid) {
            send(QStringLiteral("sound_play"), {{QStringLiteral("value"), guid}});
        },
        [this](const QString &guid) { return !m_pEngine || !m_pEngine->isSoundPlaying(guid); });
}

void CVPSoundPlayUntilDone::reset()
{
    m_playing.reset();
}

QString CVPSoundPlayUntilDone::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.sound_play_until_done('%2')"),
                      {PythonText::quoted(soundName(language))});
}

void CVPSoundPlayUntilDone::toScratch(QJsonObject &blocks)
{
    writeSoundBlock(blocks, QStringLiteral("sound_playuntildone"));
}
