#include "blockrunner/blocks/looks/VPLooksSetWidthTo.h"

CVPLooksSetWidthTo::CVPLooksSetWidthTo(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPLooksSetWidthTo::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPLooksSetWidthTo::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPLooksSetWidthTo::code(const QString &language)
{
    return QString();
}

void CVPLooksSetWidthTo::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
