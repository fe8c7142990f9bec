#include "blockrunner/blocks/video/VPVideoPlay.h"

CVPVideoPlay::CVPVideoPlay(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPVideoPlay::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPVideoPlay::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                       const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPVideoPlay::code(const QString &language)
{
    return QString();
}

void CVPVideoPlay::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
