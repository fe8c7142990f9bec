/*
 * Starts the chosen sound without waiting for it to end. The live step, the Python line and the
 * Scratch export all work from m_sound.
 */
#include "blockrunner/blocks/sound/VPSoundPlay.h"

CVPSoundPlay::CVPSoundPlay(CBlockrunner *engine, QObject *parent)
    : CVPSoundBlock(engine, parent)
{
    declare({&m_sound});
}

void CVPSoundPlay::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                       const QString &trackGuid)
{
    runCommandStep(done, yield, hasValue, trackGuid, false, [&] {
        // The text is read when runCommandStep calls this, not when run is entered.
        send(QStringLiteral("sound_play"), {{QStringLiteral("value"), m_sound.text}});
    });
}

QString CVPSoundPlay::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.sound_play('%2')"),
                      {PythonText::quoted(soundName(language))});
}

void CVPSoundPlay::toScratch(QJsonObject &blocks)
{
    writeSoundBlock(blocks, QStringLiteral("sound_play"));
}
