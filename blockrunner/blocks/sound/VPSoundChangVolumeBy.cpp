/*
 * Changes the volume by working out the new level and sending it as an absolute setting. The
 * program text and the Scratch export keep the relative amount instead.
 */
#include "blockrunner/blocks/sound/VPSoundChangVolumeBy.h"

#include "blockrunner/core/Blockrunner.h"

#include <cmath>

CVPSoundChangVolumeBy::CVPSoundChangVolumeBy(CBlockrunner *engine, QObject *parent)
    : CVPSoundBlock(engine, parent)
{
    declare({&m_amount});
}

void CVPSoundChangVolumeBy::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                const QString &trackGuid)
{
    runCommandStep(done, yield, hasValue, trackGuid, false, [&] {
        // Without an engine the change counts from 0.
        const int current = m_pEngine ? m_pEngine->getSoundVolume() : 0;
        // In doubles: a huge amount must not wrap around before it is held.
        const int volume = heldVolume(current + std::trunc(m_amount.number));
        // At volume 90 an amount of 25.7 is cut to 25, the sum 115 is held, and 100 is sent.
        send(QStringLiteral("sound_setvolumeto"), {{QStringLiteral("value"), volume}});
    });
}

QString CVPSoundChangVolumeBy::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.sound_change_volume_by(%2)"),
                      {pythonNumber(m_amount, language)});
}

void CVPSoundChangVolumeBy::toScratch(QJsonObject &blocks)
{
    writeVolumeBlock(blocks, QStringLiteral("sound_changevolumeby"), m_amount);
}
