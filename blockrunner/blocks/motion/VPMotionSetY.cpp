#include "blockrunner/blocks/motion/VPMotionSetY.h"

CVPMotionSetY::CVPMotionSetY(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPMotionSetY::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPMotionSetY::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                        const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPMotionSetY::code(const QString &language)
{
    return QString();
}

void CVPMotionSetY::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
