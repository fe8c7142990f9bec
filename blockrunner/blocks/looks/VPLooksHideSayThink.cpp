#include "blockrunner/blocks/looks/VPLooksHideSayThink.h"

CVPLooksHideSayThink::CVPLooksHideSayThink(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPLooksHideSayThink::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPLooksHideSayThink::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                               const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPLooksHideSayThink::code(const QString &language)
{
    return QString();
}

void CVPLooksHideSayThink::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
