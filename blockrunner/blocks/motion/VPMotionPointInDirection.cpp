#include "blockrunner/blocks/motion/VPMotionPointInDirection.h"

CVPMotionPointInDirection::CVPMotionPointInDirection(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPMotionPointInDirection::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPMotionPointInDirection::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                    const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPMotionPointInDirection::code(const QString &language)
{
    return QString();
}

void CVPMotionPointInDirection::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
