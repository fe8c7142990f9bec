#include "blockrunner/blocks/sound/VPSoundPlay.h"

CVPSoundPlay::CVPSoundPlay(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPSoundPlay::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPSoundPlay::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                       const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPSoundPlay::code(const QString &language)
{
    return QString();
}

void CVPSoundPlay::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
