#include "blockrunner/blocks/motion/VPMotionYPosition.h"

CVPMotionYPosition::CVPMotionYPosition(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPMotionYPosition::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPMotionYPosition::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPMotionYPosition::code(const QString &language)
{
    return QString();
}

void CVPMotionYPosition::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
