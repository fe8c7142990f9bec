#include "blockrunner/blocks/motion/VPMotionStopAnimated.h"

CVPMotionStopAnimated::CVPMotionStopAnimated(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPMotionStopAnimated::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPMotionStopAnimated::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPMotionStopAnimated::code(const QString &language)
{
    return QString();
}

void CVPMotionStopAnimated::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
