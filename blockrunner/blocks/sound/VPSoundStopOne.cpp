/*
 * Stops one chosen sound. The live command and the Python line name that sound, while the Scratch
 * export does not.
 */
#include "blockrunner/blocks/sound/VPSoundStopOne.h"

CVPSoundStopOne::CVPSoundStopOne(CBlockrunner *engine, QObject *parent)
    : CVPSoundBlock(engine, parent)
{
    declare({&m_sound});
}

void CVPSoundStopOne::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                          const QString &trackGuid)
{
    // The sound goes out under the same "value" key as in the other sound commands, so the command
    // name alone tells a stop from a start.
    runCommandStep(done, yield, hasValue, trackGuid, false, [&] {
        send(QStringLiteral("sound_stop_one"), {{QStringLiteral("value"), m_sound.text}});
    });
}

QString CVPSoundStopOne::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.sound_stop('%2')"),
                      {PythonText::quoted(soundName(language))});
}

void CVPSoundStopOne::toScratch(QJsonObject &blocks)
{
    // Scratch stops all sounds only; the choice is not written.
    writeBlock(blocks, QStringLiteral("sound_stopallsounds"), QJsonObject(), QJsonObject(), {});
}
