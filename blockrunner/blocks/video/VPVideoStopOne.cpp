#include "blockrunner/blocks/video/VPVideoStopOne.h"

CVPVideoStopOne::CVPVideoStopOne(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPVideoStopOne::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPVideoStopOne::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                          const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPVideoStopOne::code(const QString &language)
{
    return QString();
}

void CVPVideoStopOne::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
