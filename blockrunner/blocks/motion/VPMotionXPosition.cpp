#include "blockrunner/blocks/motion/VPMotionXPosition.h"

CVPMotionXPosition::CVPMotionXPosition(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPMotionXPosition::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPMotionXPosition::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPMotionXPosition::code(const QString &language)
{
    return QString();
}

void CVPMotionXPosition::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
