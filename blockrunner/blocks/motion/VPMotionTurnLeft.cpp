#include "blockrunner/blocks/motion/VPMotionTurnLeft.h"

CVPMotionTurnLeft::CVPMotionTurnLeft(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPMotionTurnLeft::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPMotionTurnLeft::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                            const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPMotionTurnLeft::code(const QString &language)
{
    return QString();
}

void CVPMotionTurnLeft::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
