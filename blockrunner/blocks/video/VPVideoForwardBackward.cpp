#include "blockrunner/blocks/video/VPVideoForwardBackward.h"

CVPVideoForwardBackward::CVPVideoForwardBackward(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPVideoForwardBackward::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPVideoForwardBackward::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                  const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPVideoForwardBackward::code(const QString &language)
{
    return QString();
}

void CVPVideoForwardBackward::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
