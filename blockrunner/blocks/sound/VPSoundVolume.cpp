#include "blockrunner/blocks/sound/VPSoundVolume.h"

CVPSoundVolume::CVPSoundVolume(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPSoundVolume::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPSoundVolume::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                         const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPSoundVolume::code(const QString &language)
{
    return QString();
}

void CVPSoundVolume::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
