#include "blockrunner/blocks/video/VPVideoVolume.h"

CVPVideoVolume::CVPVideoVolume(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPVideoVolume::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPVideoVolume::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                         const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPVideoVolume::code(const QString &language)
{
    return QString();
}

void CVPVideoVolume::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
