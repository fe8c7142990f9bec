#include "blockrunner/blocks/motion/VPMotionDirection.h"

CVPMotionDirection::CVPMotionDirection(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPMotionDirection::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPMotionDirection::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPMotionDirection::code(const QString &language)
{
    return QString();
}

void CVPMotionDirection::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
