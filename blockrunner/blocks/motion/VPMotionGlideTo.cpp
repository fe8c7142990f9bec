#include "blockrunner/blocks/motion/VPMotionGlideTo.h"

CVPMotionGlideTo::CVPMotionGlideTo(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPMotionGlideTo::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPMotionGlideTo::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                           const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPMotionGlideTo::code(const QString &language)
{
    return QString();
}

void CVPMotionGlideTo::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
