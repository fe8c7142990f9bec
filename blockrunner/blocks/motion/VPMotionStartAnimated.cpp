#include "blockrunner/blocks/motion/VPMotionStartAnimated.h"

CVPMotionStartAnimated::CVPMotionStartAnimated(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPMotionStartAnimated::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPMotionStartAnimated::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                 const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPMotionStartAnimated::code(const QString &language)
{
    return QString();
}

void CVPMotionStartAnimated::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
