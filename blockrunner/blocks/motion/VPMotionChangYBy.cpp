#include "blockrunner/blocks/motion/VPMotionChangYBy.h"

CVPMotionChangYBy::CVPMotionChangYBy(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPMotionChangYBy::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPMotionChangYBy::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                            const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPMotionChangYBy::code(const QString &language)
{
    return QString();
}

void CVPMotionChangYBy::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
