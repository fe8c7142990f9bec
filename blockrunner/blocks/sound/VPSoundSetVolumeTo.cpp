#include "blockrunner/blocks/sound/VPSoundSetVolumeTo.h"

CVPSoundSetVolumeTo::CVPSoundSetVolumeTo(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPSoundSetVolumeTo::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPSoundSetVolumeTo::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPSoundSetVolumeTo::code(const QString &language)
{
    return QString();
}

void CVPSoundSetVolumeTo::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
