#include "blockrunner/blocks/motion/VPMotionSetX.h"

CVPMotionSetX::CVPMotionSetX(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPMotionSetX::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPMotionSetX::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                        const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPMotionSetX::code(const QString &language)
{
    return QString();
}

void CVPMotionSetX::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
