#include "blockrunner/blocks/looks/VPLooksChangeHeightBy.h"

CVPLooksChangeHeightBy::CVPLooksChangeHeightBy(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPLooksChangeHeightBy::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPLooksChangeHeightBy::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                 const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPLooksChangeHeightBy::code(const QString &language)
{
    return QString();
}

void CVPLooksChangeHeightBy::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
