#include "blockrunner/blocks/motion/VPMotionIfOnEdgeBounce.h"

CVPMotionIfOnEdgeBounce::CVPMotionIfOnEdgeBounce(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPMotionIfOnEdgeBounce::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPMotionIfOnEdgeBounce::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                  const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPMotionIfOnEdgeBounce::code(const QString &language)
{
    return QString();
}

void CVPMotionIfOnEdgeBounce::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
