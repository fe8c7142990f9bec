#include "blockrunner/blocks/motion/VPMotionPointTowards.h"

CVPMotionPointTowards::CVPMotionPointTowards(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPMotionPointTowards::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPMotionPointTowards::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPMotionPointTowards::code(const QString &language)
{
    return QString();
}

void CVPMotionPointTowards::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
