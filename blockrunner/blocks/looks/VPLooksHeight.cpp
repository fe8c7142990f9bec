#include "blockrunner/blocks/looks/VPLooksHeight.h"

CVPLooksHeight::CVPLooksHeight(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPLooksHeight::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPLooksHeight::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                         const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPLooksHeight::code(const QString &language)
{
    return QString();
}

void CVPLooksHeight::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
