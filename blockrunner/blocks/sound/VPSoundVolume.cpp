/*
 * Reports the page volume by asking the engine on each active run; the block keeps no copy.
 */
#include "blockrunner/blocks/sound/VPSoundVolume.h"

#include "blockrunner/blocks/BlockStep.h"
#include "blockrunner/core/Blockrunner.h"

CVPSoundVolume::CVPSoundVolume(CBlockrunner *engine, QObject *parent)
    : CVPSoundBlock(engine, parent)
{
}

void CVPSoundVolume::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                         const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    // This is a reporter, so the step ends through an answer that fills value. Without an engine
    // the answer is 0.
    BlockStep::answer(QVariant(m_pEngine ? m_pEngine->getSoundVolume() : 0))
        .apply(done, yield, hasValue, value);
}

QString CVPSoundVolume::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.sound_volume()"));
}

void CVPSoundVolume::toScratch(QJsonObject &blocks)
{
    writeBlock(blocks, QStringLiteral("sound_volume"), QJsonObject(), QJsonObject(), {});
}
