#include "blockrunner/blocks/looks/VPLooksSwitchCostumeTo.h"

CVPLooksSwitchCostumeTo::CVPLooksSwitchCostumeTo(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPLooksSwitchCostumeTo::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPLooksSwitchCostumeTo::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                  const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPLooksSwitchCostumeTo::code(const QString &language)
{
    return QString();
}

void CVPLooksSwitchCostumeTo::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
