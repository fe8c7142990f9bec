/*
 * Sets the page volume from one number input, which also feeds the Python line and the Scratch
 * export.
 */
#include "blockrunner/blocks/sound/VPSoundSetVolumeTo.h"

CVPSoundSetVolumeTo::CVPSoundSetVolumeTo(CBlockrunner *engine, QObject *parent)
    : CVPSoundBlock(engine, parent)
{
    declare({&m_volume});
}

void CVPSoundSetVolumeTo::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    runCommandStep(done, yield, hasValue, trackGuid, false, [&] {
        // The number is held on its way out, so the page gets a value within 0..100: 150 goes out
        // as 100. m_volume itself is not assigned here.
        send(QStringLiteral("sound_setvolumeto"),
             {{QStringLiteral("value"), heldVolume(m_volume.number)}});
    });
}

QString CVPSoundSetVolumeTo::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.sound_set_volume(%2)"),
                      {pythonNumber(m_volume, language)});
}

void CVPSoundSetVolumeTo::toScratch(QJsonObject &blocks)
{
    writeVolumeBlock(blocks, QStringLiteral("sound_setvolumeto"), m_volume);
}
