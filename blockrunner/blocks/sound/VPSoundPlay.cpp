#include "blockrunner/blocks/sound/VPSoundPlay.h"

CVPSoundPlay::CVPSoundPlay(CBlockrunner *engine, QObject *parent)
    : CVPSoundBlock(engine, parent)
{
    declare({&m_sound});
}

void CVPSoundPlay::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                       const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateAll(done, yield, hasValue, trackGuid))
        return;
    send(QStringLiteral("sound_play"), {{QStringLiteral("value"), m_sound.text}});
    done = true;
    yield = false;
    hasValue = false;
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
