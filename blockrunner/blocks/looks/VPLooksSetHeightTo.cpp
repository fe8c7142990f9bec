#include "blockrunner/blocks/looks/VPLooksSetHeightTo.h"

CVPLooksSetHeightTo::CVPLooksSetHeightTo(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPLooksSetHeightTo::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPLooksSetHeightTo::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPLooksSetHeightTo::code(const QString &language)
{
    return QString();
}

void CVPLooksSetHeightTo::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
