#include "blockrunner/blocks/looks/VPLooksChangeWidthBy.h"

CVPLooksChangeWidthBy::CVPLooksChangeWidthBy(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPLooksChangeWidthBy::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPLooksChangeWidthBy::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPLooksChangeWidthBy::code(const QString &language)
{
    return QString();
}

void CVPLooksChangeWidthBy::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
