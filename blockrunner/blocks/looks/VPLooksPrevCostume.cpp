#include "blockrunner/blocks/looks/VPLooksPrevCostume.h"

CVPLooksPrevCostume::CVPLooksPrevCostume(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPLooksPrevCostume::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPLooksPrevCostume::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPLooksPrevCostume::code(const QString &language)
{
    return QString();
}

void CVPLooksPrevCostume::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
