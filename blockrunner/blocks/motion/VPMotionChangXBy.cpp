#include "blockrunner/blocks/motion/VPMotionChangXBy.h"

CVPMotionChangXBy::CVPMotionChangXBy(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPMotionChangXBy::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPMotionChangXBy::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                            const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPMotionChangXBy::code(const QString &language)
{
    return QString();
}

void CVPMotionChangXBy::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
