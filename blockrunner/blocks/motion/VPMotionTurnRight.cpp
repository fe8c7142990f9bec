#include "blockrunner/blocks/motion/VPMotionTurnRight.h"

CVPMotionTurnRight::CVPMotionTurnRight(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPMotionTurnRight::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPMotionTurnRight::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPMotionTurnRight::code(const QString &language)
{
    return QString();
}

void CVPMotionTurnRight::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
