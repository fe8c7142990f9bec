#include "blockrunner/blocks/looks/VPLooksSwitchCostumeToIndex.h"

CVPLooksSwitchCostumeToIndex::CVPLooksSwitchCostumeToIndex(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPLooksSwitchCostumeToIndex::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPLooksSwitchCostumeToIndex::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                       const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPLooksSwitchCostumeToIndex::code(const QString &language)
{
    return QString();
}

void CVPLooksSwitchCostumeToIndex::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
