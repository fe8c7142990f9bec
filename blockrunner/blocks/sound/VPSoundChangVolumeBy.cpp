#include "blockrunner/blocks/sound/VPSoundChangVolumeBy.h"

CVPSoundChangVolumeBy::CVPSoundChangVolumeBy(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPSoundChangVolumeBy::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPSoundChangVolumeBy::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPSoundChangVolumeBy::code(const QString &language)
{
    return QString();
}

void CVPSoundChangVolumeBy::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
