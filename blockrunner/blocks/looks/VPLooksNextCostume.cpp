#include "blockrunner/blocks/looks/VPLooksNextCostume.h"

CVPLooksNextCostume::CVPLooksNextCostume(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPLooksNextCostume::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPLooksNextCostume::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPLooksNextCostume::code(const QString &language)
{
    return QString();
}

void CVPLooksNextCostume::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
