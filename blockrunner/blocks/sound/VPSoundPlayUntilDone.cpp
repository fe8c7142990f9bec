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
    if (skipIfInactive(done, yield, hasValue))
        return;
    // The reporter is asked on every run: each run polls the sound it names now.
    if (!evaluateAll(done, yield, hasValue, trackGuid))
        return;
    const QString guid = m_sound.text;
    m_playing
        .playUntilDone(
            guid, [&] { send(QStringLiteral("sound_play"), {{QStringLiteral("value"), guid}}); },
            [&] { return !m_pEngine || !m_pEngine->isSoundPlaying(guid); })
        .apply(done, yield, hasValue, value);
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
