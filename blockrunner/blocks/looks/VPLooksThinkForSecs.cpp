#include "blockrunner/blocks/looks/VPLooksThinkForSecs.h"

CVPLooksThinkForSecs::CVPLooksThinkForSecs(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPLooksThinkForSecs::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPLooksThinkForSecs::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                               const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPLooksThinkForSecs::code(const QString &language)
{
    return QString();
}

void CVPLooksThinkForSecs::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
