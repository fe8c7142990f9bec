#include "blockrunner/blocks/motion/VPMotionMoveSteps.h"

CVPMotionMoveSteps::CVPMotionMoveSteps(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPMotionMoveSteps::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPMotionMoveSteps::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPMotionMoveSteps::code(const QString &language)
{
    return QString();
}

void CVPMotionMoveSteps::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
