#include "blockrunner/blocks/motion/VPMotionSetRotationStyle.h"

CVPMotionSetRotationStyle::CVPMotionSetRotationStyle(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPMotionSetRotationStyle::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPMotionSetRotationStyle::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                    const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPMotionSetRotationStyle::code(const QString &language)
{
    return QString();
}

void CVPMotionSetRotationStyle::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
